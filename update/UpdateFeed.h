#pragma once
// The version feed of the update check and its version arithmetic: reading
// the records, comparing versions and filling the message templates. Portable;
// the worker thread in ApplicationUpdater does the network and the boxes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

// The feed comes from the network into the editor's process: no more of it is read.
// Four records of short texts need a few kilobytes.
constexpr std::size_t MaxFeedBytes = 1 << 20;
// A message box grows with its text up to the screen and cuts off what does not fit;
// this is a screenful and more, and keeps a hostile template from growing without end.
constexpr std::size_t MaxMessageLength = 4000;

struct TVersion {
    std::uint8_t Major = 0;
    std::uint8_t Minor = 0;
    std::uint8_t Build = 0;
    std::uint8_t Revision = 0;
    bool operator==(const TVersion&) const = default;
};
static_assert(sizeof(TVersion) == 4);

// One record of the feed.
struct TDownloadInfo {
    bool isError = false; // reading the record failed
    TVersion version;
    std::wstring detail;
    std::wstring installer; // address of the installer to download
    std::wstring url;       // address of the page to open
    std::wstring email;
    std::wstring date;
    std::wstring release; // read, shown nowhere
    std::wstring text;    // the message template
};

// A version text with a part that is not a decimal number or lies outside 0 to 255.
class EVersionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Four dotted decimal parts; any other number of parts gives 0.0.0.0. Throws EVersionError.
TVersion StrToVersion(const std::wstring& S);
// The four parts of a version read elsewhere (the registry); throws EVersionError outside 0 to 255.
TVersion MakeVersion(long long Major, long long Minor, long long Build, long long Revision);
std::wstring VersionToStr(const TVersion& V);
// -1 when B is newer, 1 when A is newer, 0 when equal.
int CompareVersion(const TVersion& A, const TVersion& B);

// The message texts below fill the template in one pass: each placeholder is
// replaced once and what a value brings in is not looked at for placeholders, only
// for line-break markers. The text stops at MaxMessageLength characters.

// The product placeholders (%NAME%, %LATEST_VERSION%, ...) and the line-break markers.
std::wstring FormatUpdateMessage(const TDownloadInfo& Info, const std::wstring& Template);
// The component placeholders: Prefix followed by a product placeholder ("%NSIS_%NAME%"),
// Installed filling the current version; then the line-break markers.
std::wstring FormatComponentMessage(bool IsInno, const std::wstring& Prefix, const TDownloadInfo& Info,
                                    const std::wstring& Template, const TVersion& Installed);
// The component notice: the component placeholders and, in the same pass, the product
// placeholders of Product; a prefixed placeholder wins over the product one inside it.
std::wstring FormatComponentMessage(bool IsInno, const std::wstring& Prefix, const TDownloadInfo& Info,
                                    const std::wstring& Template, const TVersion& Installed,
                                    const TDownloadInfo& Product);

// An absolute http or https address: the only kind the check hands to the shell.
bool IsWebAddress(const std::wstring& S);
// An address that starts with "https://", case ignored.
bool IsHttpsAddress(const std::wstring& S);
// The longest address the check opens or follows (WinInet's limit, without the closing zero).
constexpr std::size_t MaxAddressLength = 2083;

// The target of Reference read against the absolute address Base, resolved as
// RFC 3986 (section 5.2) resolves a reference, with its dot segments removed;
// a reference with a scheme of its own keeps it. Empty when Base has no
// scheme or Reference starts with something that is no scheme but ends in a colon.
std::wstring ResolveReference(const std::wstring& Base, const std::wstring& Reference);
// Where a redirect from the address Current to Location leads; empty when it
// is not followed: no Location, one longer than an address can be, a target
// longer than that, an address other than http or https, or http after https.
// An absolute Location is followed as the server gave it, only an empty path
// becoming "/"; a relative one is resolved against Current.
std::wstring RedirectTargetOf(const std::wstring& Current, const std::wstring& Location);

// A Content-Length past this is taken as none that can be read: far past any feed.
constexpr unsigned long long MaxContentLength = 1ull << 50;

// The path and query of a request with each dot segment of the query ("." or
// ".." between slashes) written as "%2E": WinInet under Wine removes dot
// segments from the whole request, query too, and sends it elsewhere; written
// so, a dot means the same to the server.
std::wstring EscapeQueryDotSegments(const std::wstring& Object);

// Where the body of an answer ends, as its headers say.
struct TBodyLength {
    bool Known = false; // a Content-Length gave it; else the end of the connection ends the body
    unsigned long long Length = 0;
};
// Reads the framing of an answer from its headers: ContentLengths holds the
// value of each Content-Length header (none when it has none), TransferCoded
// says whether a Transfer-Encoding header came. False when a whole body could
// not be told from a cut one: a Content-Length that is not one decimal number
// (a list of equal ones counts as one), or a transfer coding, whose end WinInet
// does not tell from a cut and which an HTTP/1.0 request never gets.
bool ReadBodyLength(const std::vector<std::wstring>& ContentLengths, bool TransferCoded, TBodyLength& Body);
// True when Received bytes, up to the end of the connection, are the whole body.
bool IsWholeBody(const TBodyLength& Body, unsigned long long Received);

// A product record the check may act on: read completely, with web addresses to open.
bool IsUsableProductRecord(const TDownloadInfo& Info);
// A component record the check may act on: read completely, with a web page to open.
bool IsUsableComponentRecord(const TDownloadInfo& Info);

// The loaded feed. Elements are found by a backslash path of element names
// starting at the document, so the first name is the root element ("appinfo\nsis").
class TVersionFeed {
public:
    TVersionFeed();
    ~TVersionFeed();
    TVersionFeed(const TVersionFeed&) = delete;
    TVersionFeed& operator=(const TVersionFeed&) = delete;

    bool Load(const std::string& Bytes); // false when the text is not a well-formed document
    // The text of the element at Path; false when an element of the path is missing.
    bool ElementText(const std::wstring& Path, std::wstring& Text) const;

private:
    std::unique_ptr<pugi::xml_document> FDoc;
};

// Fills Info from the record element Path (version, url, email, installer, date,
// text, detail, release, in that order). The first element that is missing or a
// version that cannot be read ends the reading; the result is true when it failed.
// White space around the version number is no part of it.
bool ReadAppInfo(const TVersionFeed& Doc, TDownloadInfo& Info, const std::wstring& Path);

// The three records a check reads, each with isError set when it could not be read.
struct TFeedRecords {
    TDownloadInfo Product; // lm-inno for the Inno Setup edition, else lm-nsis
    TDownloadInfo Inno;
    TDownloadInfo Nsis;
};
// Reads the records from the feed's bytes. A feed longer than MaxFeedBytes is not
// parsed: every record counts as unusable. False when the text is not a
// well-formed document.
bool ReadFeedRecords(const std::string& Bytes, bool IsInnoSetup, TFeedRecords& Records);
