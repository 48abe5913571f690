#include "localization.h"

#include <stdexcept>

TNameValueTreeQORLocalization::TNameValueTreeQORLocalization(const std::string& FileName) {
    try {
        // Without the lock: no program of ours writes a text file, so none can be half written,
        // while any account that may read the file may also lock it and hold up every start.
        Tree = std::make_unique<TIniNameValueTree>(FileName, TIniNameValueTree::Access::ReadOnly,
                                                   storefile::ReadLock::None);
    } catch (const std::exception&) {
        Tree.reset();
    }
}

std::string TNameValueTreeQORLocalization::Lookup(const std::string& Key) const {
    if (!Tree) return " - ";
    return Tree->ReadString(Key, " - ", 0);
}
