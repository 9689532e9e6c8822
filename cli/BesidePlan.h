// What --beside does with each file, decided before any is converted, the same way every run:
// a file named more than once, by any spelling (./a.txt, a hard link, a symbolic link), is
// converted once; files that would write one destination (a, a.txt and a.TXT all become a.mac),
// or one file that is another's destination (a.txt and a.mac), are each refused, naming the
// other, since converting both at once would leave one result lost.
#pragma once

#include <string>
#include <vector>

struct BesideTask {
    std::string source;
    std::string destination;
    std::string refusal{}; // when not empty, the line that tells why it is not converted
};

// The files of `operands` in their order, each once; their names are looked at on `threads`
// threads.
std::vector<BesideTask> PlanBeside(const std::vector<std::string>& operands, unsigned threads);
