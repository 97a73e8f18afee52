#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Error-log records: milestones and failures that support staff need, each with named values.
namespace errorlog {

// One named value of a record.
class IArgument {
public:
    explicit IArgument(std::string text) : value(std::move(text)) {}
    virtual ~IArgument() = default;

    // The field name in the upload body.
    virtual std::string name() const = 0;
    // The key in the error-log line.
    virtual std::string key() const { return name(); }
    // The value as it leaves the program, in error-log lines and in the upload body.
    virtual std::string recordedValue() const { return value; }

    std::string value;
};

#define VTL_ERRORLOG_ARGUMENT(Kind, Name, Key)                                                                         \
    class Kind : public IArgument {                                                                                    \
    public:                                                                                                            \
        explicit Kind(std::string text) : IArgument(std::move(text)) {}                                                \
        std::string name() const override { return Name; }                                                             \
        std::string key() const override { return Key; }                                                               \
    };

VTL_ERRORLOG_ARGUMENT(_ProcessState, "PS", "PS")
VTL_ERRORLOG_ARGUMENT(_ErrorDetail, "ED", "ED")
VTL_ERRORLOG_ARGUMENT(_FilePath, "FP", "FP")
VTL_ERRORLOG_ARGUMENT(_UserType, "userType", "LT")
VTL_ERRORLOG_ARGUMENT(_Brand, "brand", "BR")
VTL_ERRORLOG_ARGUMENT(_ClientID, "clientId", "clientId")
VTL_ERRORLOG_ARGUMENT(_DeviceName, "carName", "NAME")
VTL_ERRORLOG_ARGUMENT(_DeviceMCode, "mcode", "mcode")
VTL_ERRORLOG_ARGUMENT(_NewSwVersion, "newSwVer", "newSwVer")
VTL_ERRORLOG_ARGUMENT(_NewMapVersion, "newMapVer", "newMapVer")
VTL_ERRORLOG_ARGUMENT(_DeeplinkDetail, "DL", "DL")
VTL_ERRORLOG_ARGUMENT(_InfPath, "downloadCode", "downloadCode")
VTL_ERRORLOG_ARGUMENT(_StorageType, "ST", "ST")
VTL_ERRORLOG_ARGUMENT(_VolumnName, "VN", "VN")
VTL_ERRORLOG_ARGUMENT(_OldSwVersion, "oldSwVer", "SWV")
VTL_ERRORLOG_ARGUMENT(_OldMapVersion, "oldMapVer", "oldMapVer")
VTL_ERRORLOG_ARGUMENT(_InfInformation, "IF", "IF")
VTL_ERRORLOG_ARGUMENT(_LocalFileInformation, "LF", "LF")
VTL_ERRORLOG_ARGUMENT(_UsbFormat, "UF", "UF")
VTL_ERRORLOG_ARGUMENT(_UsbClusterSize, "UCS", "UCS")
VTL_ERRORLOG_ARGUMENT(_ProductName, "NAME", "NAME")
VTL_ERRORLOG_ARGUMENT(_MatchedBrand, "brand", "BR")
// The kinds below fill the upload body only; records do not carry them.
VTL_ERRORLOG_ARGUMENT(_LastCode, "lastCode", "lastCode")
VTL_ERRORLOG_ARGUMENT(_OsType, "osType", "osType")
VTL_ERRORLOG_ARGUMENT(_OsVersion, "osVer", "osVer")
VTL_ERRORLOG_ARGUMENT(_ClientVersion, "clientVer", "clientVer")
VTL_ERRORLOG_ARGUMENT(_LocalTime, "userLocalTime", "userLocalTime")
VTL_ERRORLOG_ARGUMENT(_Region, "region", "region")
VTL_ERRORLOG_ARGUMENT(_ErrorLogToSend, "errorLog", "errorLog")
VTL_ERRORLOG_ARGUMENT(_Language, "language", "language")

#undef VTL_ERRORLOG_ARGUMENT

// The user's sign-in id: recorded only in its protected form (text protection mode 2).
class _UserID : public IArgument {
public:
    explicit _UserID(std::string text) : IArgument(std::move(text)) {}
    std::string name() const override { return "userId"; }
    std::string key() const override { return "ID"; }
    std::string recordedValue() const override;
};

// One record: kind 0 is a milestone (D), any other kind an error (E). The record owns its
// arguments and can be moved but not copied.
struct ErrorLog {
    ErrorLog(int recordKind, int recordCode) : kind(recordKind), code(recordCode) {}
    ~ErrorLog();
    ErrorLog(ErrorLog&&) = default;
    ErrorLog& operator=(ErrorLog&&) = default;

    // Appends a copy of `argument`; returns the record for chaining.
    template <typename Kind>
    ErrorLog& addArgument(Kind const& argument)
    {
        static_assert(std::is_base_of_v<IArgument, Kind>, "an error-log argument kind");
        arguments.push_back(std::make_unique<Kind>(argument));
        return *this;
    }

    // "D:<code>" or "E:<code>".
    std::string typeString() const;
    // "key:value" of every argument in order, joined by ","; values unescaped.
    std::string paramsString() const;

    int kind;
    int code;
    std::vector<std::unique_ptr<IArgument>> arguments;
};

} // namespace errorlog
