#include "InputTree.h"

#include "FileIo.h"
#include "ToolErrors.h"

#include <system_error>

namespace fs = std::filesystem;

namespace vyarc {
namespace {

// Longest object path the library's lookups take.
constexpr std::size_t kMaxObjectName = 255;

std::string JoinObjectName(const std::string& parent, const std::string& child) {
    return parent.empty() ? child : parent + "/" + child;
}

void CheckComponent(const std::string& component, const std::string& spelled) {
    if (component == "..") throw CommandFailure(spelled + ": '..' in a path is not stored; name it another way");
    if (component.find('\\') != std::string::npos)
        throw CommandFailure(spelled + ": a backslash in a name would split it in the archive");
}

void CheckLength(const std::string& objectName, const fs::path& source) {
    if (objectName.size() > kMaxObjectName)
        throw CommandFailure(source.string() + ": object name longer than 255 bytes");
}

void AddFile(InputTree& tree, const fs::path& source, const std::string& objectName) {
    FileFacts facts = QueryFile(source);  // follows a link to a file
    if (!facts.regular) {
        tree.skipped.push_back(source.string() + ": not a regular file; skipped");
        return;
    }
    CheckLength(objectName, source);
    CheckObjectSize(source.string(), facts.size);
    InputItem item;
    item.source = source;
    item.objectName = objectName;
    item.size = facts.size;
    item.modified = facts.modified;
    tree.totalBytes += item.size;
    tree.items.push_back(std::move(item));
}

void AddDirectory(InputTree& tree, const fs::path& root, const std::string& rootName) {
    std::error_code error;
    bool empty = fs::is_empty(root, error);
    if (empty && !rootName.empty()) {
        tree.items.push_back({root, rootName, true, 0, {}});
        return;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        std::string name = entry.path().filename().string();
        CheckComponent(name, entry.path().string());
        std::string objectName = JoinObjectName(rootName, name);
        // The entry's own type comes with the directory listing: no extra
        // query unless it is a link.
        bool isLink = entry.is_symlink(error);
        if (!isLink && entry.is_directory(error)) {
            AddDirectory(tree, entry.path(), objectName);
        } else if (isLink && entry.is_directory(error)) {
            tree.skipped.push_back(entry.path().string() + ": link to a directory; not followed");
        } else {
            AddFile(tree, entry.path(), objectName);
        }
    }
    if (error) throw CommandFailure(root.string() + ": cannot read the directory (" + error.message() + ")");
}

// Object name from a path as the user spelled it.
std::string ObjectNameFor(const std::string& spelled) {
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
        if (c == '/') flush();
        else component += c;
    }
    flush();
    return name;
}

}  // namespace

InputTree CollectInputs(const std::vector<std::string>& paths, const std::optional<std::string>& storeAs) {
    InputTree tree;
    for (const std::string& spelled : paths) {
        std::string objectName = ObjectNameFor(storeAs ? *storeAs : spelled);
        std::error_code error;
        fs::path source(spelled);
        fs::file_status status = fs::status(source, error);
        if (!fs::exists(status)) throw CommandFailure(spelled + ": no such file or directory");
        if (fs::is_directory(status)) {
            AddDirectory(tree, source, objectName);
        } else {
            if (objectName.empty()) throw CommandFailure(spelled + ": gives no object name");
            AddFile(tree, source, objectName);
        }
    }
    return tree;
}

}  // namespace vyarc
