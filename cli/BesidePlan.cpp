#include "cli/BesidePlan.h"

#include "cli/ParallelWork.h"
#include "cli/PrintableText.h"
#include "convert/ConvertedFileName.h"
#include "frame/FileIdentity.h"

#include <map>
#include <optional>
#include <set>

namespace {

// Where a task reads and writes, as the file system tells files apart; a part that cannot be
// looked at (a missing file, a missing folder) is left out, and its conversion says so. A
// source that exists is found by its identity under any name, as another's destination too.
struct Places {
    std::optional<FileIdentity> source;
    std::optional<FileIdentity> destination;
    std::optional<EntryIdentity> destinationEntry;
};

// Fills in the destination of `task`, whose source is `source`, and where both are. A source
// that is not there collides with nothing: its conversion fails before it writes.
Places PlacesOf(BesideTask& task, const std::optional<FileIdentity>& source) {
    task.destination = static_cast<const char*>(ConvertedFileName(task.source.c_str()));
    if (!source)
        return {};
    return {source, IdentityOfFile(task.destination.c_str()),
            IdentityOfEntry(task.destination.c_str())};
}

// Each identity with the tasks it belongs to, in their order.
template <typename Identity>
class CTasksOf {
public:
    void Add(const std::optional<Identity>& identity, std::size_t task) {
        if (identity)
            m_tasks[*identity].push_back(task);
    }
    // The first task but `task` that `identity` belongs to.
    std::optional<std::size_t> Other(const std::optional<Identity>& identity,
                                     std::size_t task) const {
        if (!identity)
            return std::nullopt;
        const auto found = m_tasks.find(*identity);
        if (found != m_tasks.end())
            for (const std::size_t other : found->second)
                if (other != task)
                    return other;
        return std::nullopt;
    }

private:
    std::map<Identity, std::vector<std::size_t>> m_tasks;
};

std::optional<std::size_t> First(std::optional<std::size_t> one, std::optional<std::size_t> two) {
    return one ? one : two;
}

std::string Printable(std::string_view text) {
    std::string printable;
    AppendPrintable(printable, text);
    return printable;
}

std::string Refusal(const std::string& source, const std::string& why) {
    return Printable(source) + ": not converted: " + why + '\n';
}

// The files once each, the first spelling kept, with their identities: by identity where it
// can be looked at, else by spelling.
std::vector<BesideTask> Once(const std::vector<std::string>& operands,
                             std::vector<std::optional<FileIdentity>>& identities) {
    std::vector<BesideTask> tasks;
    std::set<FileIdentity> files;
    std::set<std::string> names;
    for (const std::string& operand : operands) {
        const std::optional<FileIdentity> file = IdentityOfFile(operand.c_str());
        if (file ? files.insert(*file).second : names.insert(operand).second) {
            tasks.push_back({operand, {}});
            identities.push_back(file);
        }
    }
    return tasks;
}

} // namespace

std::vector<BesideTask> PlanBeside(const std::vector<std::string>& operands, unsigned threads) {
    std::vector<std::optional<FileIdentity>> identities;
    std::vector<BesideTask> tasks = Once(operands, identities);
    // Each destination's name comes from its source's content, read here.
    std::vector<Places> places(tasks.size());
    {
        const CParallelWork work(tasks.size(), threads, [&](std::size_t task) {
            places[task] = PlacesOf(tasks[task], identities[task]);
        });
    }
    CTasksOf<FileIdentity> sources, destinations;
    CTasksOf<EntryIdentity> destinationEntries;
    for (std::size_t task = 0; task < tasks.size(); ++task) {
        const Places& at = places[task];
        sources.Add(at.source, task);
        destinations.Add(at.destination, task);
        destinationEntries.Add(at.destinationEntry, task);
    }
    for (std::size_t task = 0; task < tasks.size(); ++task) {
        const Places& at = places[task];
        BesideTask& each = tasks[task];
        if (const auto writer = destinations.Other(at.source, task)) {
            each.refusal = Refusal(each.source,
                                   "it is the destination of " + Printable(tasks[*writer].source));
        } else if (const auto reader = sources.Other(at.destination, task)) {
            each.refusal =
                Refusal(each.source, "its destination is " + Printable(tasks[*reader].source) +
                                         ", converted too");
        } else if (const auto rival = First(destinations.Other(at.destination, task),
                                            destinationEntries.Other(at.destinationEntry, task))) {
            each.refusal = Refusal(each.source, Printable(tasks[*rival].source) +
                                                    " has the same destination, " +
                                                    Printable(each.destination));
        }
    }
    return tasks;
}
