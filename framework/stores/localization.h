// Texts looked up by key in a ".loc" store file; a missing file or key gives " - ".
#pragma once

#include <memory>
#include <string>

#include "ini_name_value_tree.h"

class TQORLocalization {
public:
    virtual ~TQORLocalization() = default;
    virtual std::string Lookup(const std::string& Key) const = 0;
};

class TNameValueTreeQORLocalization : public TQORLocalization {
public:
    // Never fails: a file that cannot be read leaves Tree empty (none).
    explicit TNameValueTreeQORLocalization(const std::string& FileName);
    std::string Lookup(const std::string& Key) const override;

    std::unique_ptr<TIniNameValueTree> Tree; // for reading only
};
