/*
 * Turns the paths named for create and add into an InputTree. CollectInputs gives each path its
 * object name and hands it to a Walker, which recurses through directories and adds one InputItem
 * for each directory, regular file and kept link. Bad names throw CommandFailure. Dangling links,
 * loops and unreadable links are recorded in skipped, and special files in notices. With
 * dereference, the Walker keeps the canonical paths of the directories it is inside in walking_,
 * so a link leading back up is not entered. Only files and links add to totalBytes and objects.
 */
#include "InputTree.h"
#include "NativeNames.h"

#include "FileIo.h"
#include "ToolErrors.h"
#include "UnixAttributes.h"

#include <VyFileEngine/VyArchive.h>

#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// Longest object path the library's lookups take.
constexpr std::size_t kMaxObjectName = 255;

// An empty parent gives the child alone, so top-level names get no leading '/': ("", "a") gives
// "a", and ("a", "b") gives "a/b".
std::string JoinObjectName(const std::string& parent, const std::string& child) {
    return parent.empty() ? child : parent + "/" + child;
}

void CheckComponent(const std::string& component, const std::string& spelled) {
    if (component == "..") throw CommandFailure(spelled + ": '..' in a path is not stored; name it another way");
    if (component.find('\\') != std::string::npos)
        throw CommandFailure(spelled + ": a backslash in a name would split it in the archive");
}

// The limit counts bytes of the name, not characters.
void CheckLength(const std::string& objectName, const fs::path& source) {
    if (objectName.size() > kMaxObjectName)
        throw CommandFailure(source.string() + ": object name longer than 255 bytes");
}

class Walker {
public:
    Walker(InputTree& tree, bool dereference) : tree_(tree), dereference_(dereference) {}

    // One path of the tree; `status` is what it is without following a link.
    void Add(const fs::path& source, const std::string& objectName, const fs::file_status& status) {
        if (fs::is_symlink(status)) {
            if (!dereference_) return AddLink(source, objectName, status);
            std::error_code error;
            // The error is not checked. A failed query gives a status that does not exist, so the
            // link is treated as dangling.
            const fs::file_status followed = fs::status(source, error);
            if (!fs::exists(followed)) {
                tree_.skipped.push_back(source.string() + ": dangling link; skipped");
                return;
            }
            // The followed status sends the target to the directory or file branch, so this
            // recursion happens at most once.
            return Add(source, objectName, followed);
        }
        if (fs::is_directory(status)) return AddDirectory(source, objectName, status);
        if (fs::is_regular_file(status)) return AddFile(source, objectName);
        tree_.notices.push_back(source.string() + ": " + SpecialFileKind(status) + ", not stored; skipped");
    }

    void AddDirectory(const fs::path& root, const std::string& rootName, const fs::file_status& status) {
        std::error_code error;
        // a followed link that leads back into a directory being walked
        // would never end
        fs::path identity = root;
        if (dereference_) {
            // canonical resolves links, so two routes to one directory compare equal. If it fails,
            // the path as given stands for it.
            fs::path resolved = fs::canonical(root, error);
            if (!error) identity = std::move(resolved);
            error.clear();
        }
        // The insert fails only when the directory is already being walked higher up the current
        // branch.
        if (dereference_ && !walking_.insert(identity).second) {
            tree_.skipped.push_back(root.string() + ": link back into a directory above it; not followed");
            return;
        }
        // An empty name means the contents become top-level objects and the directory itself gets
        // no entry.
        if (!rootName.empty()) {
            CheckLength(rootName, root);
            InputItem item;
            item.source = root;
            item.objectName = rootName;
            item.directory = true;
            item.mode = ModeFromStatus(status);
            tree_.items.push_back(std::move(item));
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
            std::string name = entry.path().filename().string();
            CheckComponent(name, entry.path().string());
            // The entry's own type comes with the directory listing: a plain
            // file needs no query beyond the one that reads its size.
            std::error_code entryError;
            // If either cached query fails it yields false, and the entry falls through to Add
            // with its unfollowed status.
            if (!entry.is_symlink(entryError) && entry.is_regular_file(entryError))
                AddFile(entry.path(), JoinObjectName(rootName, name));
            else
                Add(entry.path(), JoinObjectName(rootName, name), entry.symlink_status(entryError));
        }
        // An error opening or advancing the listing ends the loop early and is reported here,
        // after the entries already added.
        if (error) throw CommandFailure(root.string() + ": cannot read the directory (" + error.message() + ")");
        // Erasing after the children are done lets a sibling route reach the same directory again.
        // Only ancestors block.
        if (dereference_) walking_.erase(identity);
    }

private:
    // The mode is that of the file a followed link leads to.
    void AddFile(const fs::path& source, const std::string& objectName) {
        FileFacts facts = QueryFile(source);  // follows a link to a file
        // A file that is no longer regular by the time of this query is recorded as skipped.
        if (!facts.regular) {
            tree_.skipped.push_back(source.string() + ": not a regular file; skipped");
            return;
        }
        CheckLength(objectName, source);
        CheckObjectSize(source.string(), facts.size);
        InputItem item;
        item.source = source;
        item.objectName = objectName;
        item.size = facts.size;
        item.modified = facts.modified;
        item.mode = static_cast<std::uint16_t>(VyModeRegular | facts.permissions);
        tree_.totalBytes += item.size;
        ++tree_.objects;
        tree_.items.push_back(std::move(item));
    }

    void AddLink(const fs::path& source, const std::string& objectName, const fs::file_status& status) {
        CheckLength(objectName, source);
        std::error_code error;
        InputItem item;
        item.source = source;
        item.objectName = objectName;
        item.link = true;
        item.linkTarget = fs::read_symlink(source, error).string();
        if (error || item.linkTarget.empty()) {
            tree_.skipped.push_back(source.string() + ": cannot read the link (" + error.message() + ")");
            return;
        }
        // The size is the byte count of the target text, which is what the archive stores as the
        // link's content.
        item.size = item.linkTarget.size();
        item.modified = LinkModificationTime(source);
        item.mode = ModeFromStatus(status);
        tree_.totalBytes += item.size;
        ++tree_.objects;
        tree_.items.push_back(std::move(item));
    }

    InputTree& tree_;
    bool dereference_;
    std::set<fs::path> walking_;
};

// Object name from a path as the user spelled it.
std::string ObjectNameFor(const std::string& spelled) {
    // Components are split on '/', and empty and "." components are dropped. For example,
    // "./a//b/" gives "a/b", and "/" gives "".
    std::string name;
    std::string component;
    auto flush = [&]() {
        if (component.empty() || component == ".") {
            component.clear();
            return;
        }
        CheckComponent(component, spelled);
        name = JoinObjectName(name, component);
        component.clear();
    };
    for (char c : spelled) {
        if (c == '/')
            flush();
        else
            component += c;
    }
    flush();
    return name;
}

}  // namespace

InputTree CollectInputs(const std::vector<std::string>& paths, const std::optional<std::string>& storeAs,
                        bool dereference) {
    InputTree tree;
    Walker walker(tree, dereference);
    for (const std::string& spelled : paths) {
        // When storeAs is given it names each spelled path. The source is still read from the
        // spelled path.
        std::string objectName = ObjectNameFor(storeAs ? *storeAs : spelled);
        std::error_code error;
        const fs::path source = NativePath(spelled);
        // a link named on the command line is kept as a link too, unless
        // --dereference (a trailing '/' reaches the directory behind it)
        fs::file_status status = dereference ? fs::status(source, error) : fs::symlink_status(source, error);
        // Without dereference, a dangling link has a link status and passes here, to be stored as
        // a link.
        if (!fs::exists(status) && !fs::is_symlink(status))
            throw CommandFailure(spelled + ": no such file or directory");
        if (fs::is_directory(status)) {
            walker.AddDirectory(source, objectName, status);
        } else {
            // Only a directory can spread its contents at the top level, so anything else needs a
            // non-empty name.
            if (objectName.empty()) throw CommandFailure(spelled + ": gives no object name");
            walker.Add(source, objectName, status);
        }
    }
    return tree;
}

}  // namespace vyarc
