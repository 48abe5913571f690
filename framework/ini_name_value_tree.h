// A name-value store kept in one INI-style file: read whole on creation, written whole by Flush
// and (unless it is for reading only) on destruction.
#pragma once

#include <memory>
#include <string>

#include "ini_document.h"
#include "name_value_tree.h"

class TIniNameValueTree : public TNameValueTree {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Throws std::runtime_error when the file exists but cannot be read.
    explicit TIniNameValueTree(const std::string& FileName, Access access = Access::ReadWrite);
    ~TIniNameValueTree() override;
    TIniNameValueTree(const TIniNameValueTree&) = delete;
    TIniNameValueTree& operator=(const TIniNameValueTree&) = delete;

    std::string ReadString(const std::string& Key, const std::string& Default, int32_t Index) const override;
    int32_t ReadInteger(const std::string& Key, int32_t Default, int32_t Index) const override;
    bool ReadBool(const std::string& Key, bool Default, int32_t Index) const override;
    TDateTime ReadDate(const std::string& Key, TDateTime Default, int32_t Index) const override;
    TDateTime ReadTime(const std::string& Key, TDateTime Default, int32_t Index) const override;
    TDateTime ReadDateTime(const std::string& Key, TDateTime Default, int32_t Index) const override;
    long double ReadFloat(const std::string& Key, long double Default, int32_t Index) const override;
    void WriteString(const std::string& Key, const std::string& Value, int32_t Index) override;
    void WriteInteger(const std::string& Key, int32_t Value, int32_t Index) override;
    void WriteBool(const std::string& Key, bool Value, int32_t Index) override;
    void WriteDate(const std::string& Key, TDateTime Value, int32_t Index) override;
    void WriteTime(const std::string& Key, TDateTime Value, int32_t Index) override;
    void WriteDateTime(const std::string& Key, TDateTime Value, int32_t Index) override;
    void WriteFloat(const std::string& Key, long double Value, int32_t Index) override;
    // Writes the whole document; the old file is replaced only once every byte is on disk.
    // A store for reading only never writes and answers false.
    bool Flush() override;

    std::string MakeFullKey(const std::string& Key, int32_t Index, const std::string& Prefix) const;
    static void SplitKey(const std::string& FullKey, std::string& Section, std::string& Name);

    const std::string& fileName() const { return fileName_; }
    bool readOnly() const { return access_ == Access::ReadOnly; }

    std::unique_ptr<IniDocument> IniFile;

private:
    std::optional<std::string_view> lookup(const std::string& Key, int32_t Index) const;
    void store(const std::string& Key, int32_t Index, const std::string& text);

    std::string fileName_;
    Access access_;
};

// Writes bytes to a file through a temporary file in the same folder and a rename; false (and
// the old file untouched) on any failure.
bool writeFileAtomically(const std::string& fileName, const std::string& bytes);
