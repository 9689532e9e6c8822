// UsableProcessors: how many processors this process may really run on at once. That is the
// processors of its affinity mask (taskset, a container's cpuset, Windows' process affinity), and
// on Linux no more than the CPU quota of its cgroup allows (cgroup v2 `cpu.max`, as `docker
// --cpus` and Kubernetes limits set it). At least 1.
#pragma once

unsigned UsableProcessors();
