// The CPU quota of a cgroup v2, read from the files the kernel gives: the pure part of
// UsableProcessors, so that tests can hand it cgroups of their own.
#pragma once

#include <string>
#include <string_view>

// The processors that the text of a `cpu.max` file allows: its quota over its period ("150000
// 100000" allows 2), rounded up. 0 when it sets no quota ("max 100000") or cannot be read so.
unsigned ProcessorsOfCpuMax(std::string_view cpuMax);

// The fewest processors that the quotas of the process's cgroup and of the cgroups above it
// allow, in the cgroup v2 hierarchy mounted at `root`; `selfCgroup` is the text of
// /proc/self/cgroup, whose "0::" line names the cgroup. 0 when none of them sets a quota.
unsigned CgroupProcessorLimit(const std::string& root, std::string_view selfCgroup);
