#pragma once
// Looks at a store's write-ahead log before SQLite opens it, to tell the player when
// recovery is about to throw committed changes away (a log cut short or with damaged
// bytes). SQLite itself drops such frames without a word.
#include <filesystem>
#include <string>

namespace engine {

class WalCheck {
public:
    // Empty when every committed change in the log will be recovered (or there is no
    // log); otherwise what is wrong, in words for the log and the screen.
    static std::string lostCommits(const std::filesystem::path& dbFile);
};

}  // namespace engine
