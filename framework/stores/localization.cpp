#include "localization.h"

#include <stdexcept>

TNameValueTreeQORLocalization::TNameValueTreeQORLocalization(const std::string& FileName) {
    try {
        Tree = std::make_unique<TIniNameValueTree>(FileName, TIniNameValueTree::Access::ReadOnly);
    } catch (const std::exception&) {
        Tree.reset();
    }
}

std::string TNameValueTreeQORLocalization::Lookup(const std::string& Key) const {
    if (!Tree) return " - ";
    return Tree->ReadString(Key, " - ", 0);
}
