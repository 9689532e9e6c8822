// vantrel-convert as another user runs it: from a copy in a temporary folder that every user may
// enter, since the build's own may lie in a folder that only its owner may enter (a home of mode
// 0700, as Debian makes them).
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

#ifdef VANTREL_CONVERT_PATH
class OtherUserConverter {
public:
    explicit OtherUserConverter(uid_t user)
        : m_asUser{"--reuid=" + std::to_string(user), "--regid=" + std::to_string(user),
                   "--clear-groups"} {
        ::chmod(m_folder.Path().c_str(), 0755);
        std::filesystem::copy_file(VANTREL_CONVERT_PATH, m_strTool);
    }

    // Why the user may not start the copy or read `source`, for a skipped test: the temporary
    // folder itself may lie where only its owner may enter. Empty when the user may.
    std::string WhyUnreachable(const std::string& source) const {
        std::vector<std::string> words = m_asUser;
        words.insert(words.end(), {"test", "-x", m_strTool, "-a", "-r", source});
        if (ChildProcess("setpriv", words).Wait().exitCode == 0)
            return "";
        return m_asUser[0] + " may not reach " + m_strTool + " or " + source +
               ": a folder on the way lets only its owner in";
    }

    // One run as the user, with `settings` (NAME=VALUE) for `env` to set first.
    ChildProcess::Outcome Run(const std::vector<std::string>& arguments,
                              const std::vector<std::string>& settings = {}) const {
        std::vector<std::string> words = m_asUser;
        words.push_back("env");
        words.insert(words.end(), settings.begin(), settings.end());
        words.push_back(m_strTool);
        words.insert(words.end(), arguments.begin(), arguments.end());
        return ChildProcess("setpriv", words).Wait();
    }

private:
    std::vector<std::string> m_asUser; // setpriv's words for the user and no other group
    TempFolder m_folder;
    const std::string m_strTool = m_folder / "vantrel-convert";
};
#endif
