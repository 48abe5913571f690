// A name-value store kept in one INI-style file: read whole on creation, written whole by Flush
// and (unless it is for reading only) on destruction.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ini_document.h"
#include "name_value_tree.h"
#include "store_file.h"
#include "text_digest.h"

class TIniNameValueTree : public TNameValueTree {
public:
    enum class Access { ReadWrite, ReadOnly };

    // Throws std::runtime_error when the file exists but cannot be read (also when it is no
    // regular file or larger than storefile::MaxBytes). A store for reading and writing removes
    // the temporary files that crashed writes of its file left behind. The file is read under
    // its shared lock unless lock says otherwise.
    explicit TIniNameValueTree(const std::string& FileName, Access access = Access::ReadWrite,
                               storefile::ReadLock lock = storefile::ReadLock::Shared);
    ~TIniNameValueTree() override;
    TIniNameValueTree(const TIniNameValueTree&) = delete;
    TIniNameValueTree& operator=(const TIniNameValueTree&) = delete;

    std::string ReadString(const std::string& Key, const std::string& Default,
                           int32_t Index) const override;
    int32_t ReadInteger(const std::string& Key, int32_t Default, int32_t Index) const override;
    bool ReadBool(const std::string& Key, bool Default, int32_t Index) const override;
    TDateTime ReadDate(const std::string& Key, TDateTime Default, int32_t Index) const override;
    TDateTime ReadTime(const std::string& Key, TDateTime Default, int32_t Index) const override;
    TDateTime ReadDateTime(const std::string& Key, TDateTime Default, int32_t Index) const override;
    long double ReadFloat(const std::string& Key, long double Default,
                          int32_t Index) const override;
    void WriteString(const std::string& Key, const std::string& Value, int32_t Index) override;
    void WriteInteger(const std::string& Key, int32_t Value, int32_t Index) override;
    void WriteBool(const std::string& Key, bool Value, int32_t Index) override;
    void WriteDate(const std::string& Key, TDateTime Value, int32_t Index) override;
    void WriteTime(const std::string& Key, TDateTime Value, int32_t Index) override;
    void WriteDateTime(const std::string& Key, TDateTime Value, int32_t Index) override;
    void WriteFloat(const std::string& Key, long double Value, int32_t Index) override;
    // Writes the whole document; the old file is replaced only once every byte is on disk. The
    // first write over a file whose reading stopped at a NUL byte keeps that file as it was under
    // its name with ".bak". A store for reading only never writes and answers false. A text that
    // is the one this store last read from its file or wrote there is not written again (true):
    // another copy of the program may have written the file since.
    bool Flush() override;
    // The next Flush first keeps the file as it is on disk now under its name with ".bak", as
    // for a file cut at a NUL byte: for a caller that found the content unusable and will
    // write over it. False when there is no such file or it cannot be read.
    bool KeepFileOnNextWrite();

    std::string MakeFullKey(const std::string& Key, int32_t Index, const std::string& Prefix) const;
    static void SplitKey(const std::string& FullKey, std::string& Section, std::string& Name);

    const std::string& fileName() const { return fileName_; }

    std::unique_ptr<IniDocument> IniFile;

private:
    std::optional<std::string_view> lookup(const std::string& Key, int32_t Index) const;
    void store(const std::string& Key, int32_t Index, const std::string& text);
    // What Flush does; the destructor calls it directly.
    bool writeFile();

    std::string fileName_;
    Access access_;
    // The file as read, while it is still to be kept beside itself.
    std::optional<std::string> unreadOriginal_;
    // The text last read from the file or written to it, as far as this store knows: none for
    // a file that was not there, was read only up to a NUL byte, or whose write failed.
    std::optional<textdigest::Digest> onDisk_;
};
