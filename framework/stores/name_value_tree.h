// Hierarchical name-value store: values addressed by a slash-separated key and an index.
// Strings are bytes of the system code page (Windows-1251).
#pragma once

#include <cstdint>
#include <string>

// An OLE Automation date: whole days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;

class TNameValueTree {
public:
    virtual ~TNameValueTree() = default;

    virtual std::string ReadString(const std::string& Key, const std::string& Default,
                                   int32_t Index) const = 0;
    virtual int32_t ReadInteger(const std::string& Key, int32_t Default, int32_t Index) const = 0;
    virtual bool ReadBool(const std::string& Key, bool Default, int32_t Index) const = 0;
    virtual TDateTime ReadDate(const std::string& Key, TDateTime Default, int32_t Index) const = 0;
    virtual TDateTime ReadTime(const std::string& Key, TDateTime Default, int32_t Index) const = 0;
    virtual TDateTime ReadDateTime(const std::string& Key, TDateTime Default,
                                   int32_t Index) const = 0;
    virtual long double ReadFloat(const std::string& Key, long double Default,
                                  int32_t Index) const = 0;
    virtual void WriteString(const std::string& Key, const std::string& Value, int32_t Index) = 0;
    virtual void WriteInteger(const std::string& Key, int32_t Value, int32_t Index) = 0;
    virtual void WriteBool(const std::string& Key, bool Value, int32_t Index) = 0;
    virtual void WriteDate(const std::string& Key, TDateTime Value, int32_t Index) = 0;
    virtual void WriteTime(const std::string& Key, TDateTime Value, int32_t Index) = 0;
    virtual void WriteDateTime(const std::string& Key, TDateTime Value, int32_t Index) = 0;
    virtual void WriteFloat(const std::string& Key, long double Value, int32_t Index) = 0;
    virtual bool Flush() = 0;

    // Prefix that a relative key receives; "/" in every store.
    std::string RootPath = "/";
};
