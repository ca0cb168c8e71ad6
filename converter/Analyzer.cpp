#include "Analyzer.h"

#include "ScriptReading.h"

#include <array>
#include <cwctype>
#include <iterator>
#include <utility>

#include "core/Platform.h"
#include "scriptgen/SkinLib.h"
#include "core/UGlobals.h"
#include "core/Utils.h"

void (*AnalyzerMessageHook)(const std::wstring& Text) = nullptr;

namespace {

// A keyword with its upper-case form, made once.
struct TKey {
    std::wstring_view Text;
    std::wstring Upper;
    explicit TKey(const wchar_t* K) : Text(K), Upper(UpperText(K)) {}
};

bool HasUpper(std::wstring_view UpperLine, const TKey& K)
{
    return !UpperLine.empty() && !K.Upper.empty() && UpperLine.find(K.Upper) != std::wstring_view::npos;
}

bool HasCase(std::wstring_view Line, const TKey& K)
{
    return !Line.empty() && !K.Text.empty() && Line.find(K.Text) != std::wstring_view::npos;
}

bool IsBlankChar(wchar_t C) { return C < 33; }

std::wstring_view TrimView(std::wstring_view S)
{
    while (!S.empty() && S.front() <= 32) S.remove_prefix(1);
    while (!S.empty() && S.back() <= 32) S.remove_suffix(1);
    return S;
}

// The words of a line as NSIS reads them: separated by characters below 33.
std::wstring_view WordAt(std::wstring_view S, size_t& Pos)
{
    while (Pos < S.size() && IsBlankChar(S[Pos])) ++Pos;
    size_t Start = Pos;
    while (Pos < S.size() && !IsBlankChar(S[Pos])) ++Pos;
    return S.substr(Start, Pos - Start);
}

std::wstring_view FirstWord(std::wstring_view S)
{
    size_t Pos = 0;
    return WordAt(S, Pos);
}

// The command a line gives makensis: its first word, after a label ("done:")
// that stands in front of it.
std::wstring_view CommandWord(std::wstring_view S)
{
    size_t Pos = 0;
    auto W = WordAt(S, Pos);
    if (W.size() > 1 && W.back() == L':') W = WordAt(S, Pos);
    return W;
}

bool IsQuote(wchar_t C) { return C == L'"' || C == L'\'' || C == L'`'; }

// The next word as makensis reads it: a quoted one runs to its closing quote,
// blanks and all, and comes without its quotes.
std::wstring_view TokenAt(std::wstring_view S, size_t& Pos)
{
    while (Pos < S.size() && IsBlankChar(S[Pos])) ++Pos;
    if (Pos == S.size() || !IsQuote(S[Pos])) return WordAt(S, Pos);
    const size_t Start = Pos + 1;
    const size_t End = std::min(S.find(S[Pos], Start), S.size());
    Pos = std::min(End + 1, S.size());
    return S.substr(Start, End - Start);
}

// makensis builds a section into the uninstaller when its name, after a "-"
// (hidden) and a "!" (bold), is "Uninstall" or begins with "un.".
bool IsUninstallerSectionName(std::wstring_view UpperName)
{
    if (!UpperName.empty() && UpperName.front() == L'-') UpperName.remove_prefix(1);
    if (!UpperName.empty() && UpperName.front() == L'!') UpperName.remove_prefix(1);
    return UpperName == L"UNINSTALL" || UpperName.substr(0, 3) == L"UN.";
}

bool IsSymbolChar(wchar_t C) { return std::iswalnum(static_cast<wint_t>(C)) || C == L'_' || C == L'.'; }

// Position of UpperName in UpperLine as a whole symbol that is not itself a
// reference ("${NAME}"); npos when there is none.
size_t FindDefinedName(std::wstring_view UpperLine, std::wstring_view UpperName)
{
    if (UpperName.empty()) return std::wstring_view::npos;
    for (size_t P = UpperLine.find(UpperName); P != std::wstring_view::npos; P = UpperLine.find(UpperName, P + 1)) {
        size_t E = P + UpperName.size();
        bool LeftOk = P == 0 || !IsSymbolChar(UpperLine[P - 1]);
        bool InReference = P >= 2 && UpperLine[P - 1] == L'{' && UpperLine[P - 2] == L'$';
        bool RightOk = E == UpperLine.size() || !IsSymbolChar(UpperLine[E]);
        if (LeftOk && RightOk && !InReference) return P;
    }
    return std::wstring_view::npos;
}

// The line defines exactly this symbol: "!define", any "/flag" words, then the
// symbol. Returns the symbol's position, npos otherwise.
size_t DefinedSymbolPos(std::wstring_view UpperLine, std::wstring_view UpperSymbol)
{
    size_t Pos = 0;
    if (WordAt(UpperLine, Pos) != L"!DEFINE") return std::wstring_view::npos;
    for (;;) {
        size_t Start = Pos;
        auto W = WordAt(UpperLine, Pos);
        if (W.empty()) return std::wstring_view::npos;
        if (W.front() == L'/') continue;
        while (Start < UpperLine.size() && IsBlankChar(UpperLine[Start])) ++Start;
        return W == UpperSymbol ? Start : std::wstring_view::npos;
    }
}

// A word without the quotes around it ("Name", 'Name' or `Name`).
std::wstring_view UnquotedWord(std::wstring_view W)
{
    if (W.size() >= 2 && (W.front() == L'"' || W.front() == L'\'' || W.front() == L'`') && W.back() == W.front())
        return W.substr(1, W.size() - 2);
    return W;
}

std::wstring Unquote(std::wstring_view S)
{
    if (S.empty()) return {};
    wchar_t Q = S.front();
    if (Q != L'"' && Q != L'\'' && Q != L'`') return std::wstring(S);
    std::wstring R;
    for (size_t I = 1; I < S.size(); ++I) {
        if (S[I] != Q) { R += S[I]; continue; }
        if (I + 1 < S.size() && S[I + 1] == Q) { R += Q; ++I; continue; }
        break;
    }
    return R;
}

// Every occurrence of Old replaced, ignoring case; stops once the result is
// longer than Limit.
std::wstring ReplaceNoCase(const std::wstring& S, std::wstring_view Old, std::wstring_view New,
                           size_t Limit = std::wstring::npos)
{
    std::wstring U = UpperText(S), UOld = UpperText(Old);
    if (UOld.empty()) return S;
    std::wstring R;
    size_t From = 0;
    for (size_t P = U.find(UOld); P != std::wstring::npos; P = U.find(UOld, From)) {
        R.append(S, From, P - From).append(New);
        From = P + UOld.size();
        if (R.size() > Limit) return R;
    }
    return R.append(S, From);
}

std::wstring BannerLine(const std::wstring& Text)
{
    std::wstring T = Text;
    if (T.size() < 38) T.append(38 - T.size(), L' ');
    return L"; #" + T + L"#";
}

} // namespace

// --- Line tests ---

bool ContainsText(std::wstring_view Text, std::wstring_view Sub)
{
    if (Text.empty() || Sub.empty()) return false;
    return UpperText(Text).find(UpperText(Sub)) != std::wstring::npos;
}

bool IsCommentLine(std::wstring_view Line)
{
    if (Line.empty() || Line == L" ") return false;
    size_t I = 0;
    while (I < Line.size() && Line[I] < 33) ++I;
    return I < Line.size() && (Line[I] == L';' || Line[I] == L'#');
}

bool IsDefineLine(std::wstring_view Line, std::wstring_view Symbol)
{
    return !IsCommentLine(Line) && ContainsText(Line, keyword::Define) && ContainsText(Line, Symbol);
}

bool IsInsertMacroLine(std::wstring_view Line, std::wstring_view Macro)
{
    return !IsCommentLine(Line) && ContainsText(Line, keyword::InsertMacro) && ContainsText(Line, Macro);
}

bool IsEmptyLine(std::wstring_view Line) { return Line.empty() || Line == L" "; }

// --- The converter object: checks and symbol resolution ---

bool TAnalyzer::Analyze(const TScriptLines&, TResultCode& ResultCode)
{
    ResultCode = TResultCode::AnalyzeInProgress;
    return true;
}

std::wstring TAnalyzer::ResultsText() const { return L"TotalLines: " + std::to_wstring(TotalLines); }

void TAnalyzer::ShowResults() const
{
    if (AnalyzerMessageHook) AnalyzerMessageHook(ResultsText());
}

bool TAnalyzer::QuickAnalyze(const TScriptLines& SourceData, TResultCode& ResultCode)
{
    static const TKey WasDefined(keyword::WasDefined), Uid(ProjectUidSymbol), Include(keyword::Include),
        Mui2(Mui2Nsh), Mui(MuiNsh), Io(keyword::InstallOptions), MuiIo(keyword::MuiInstallOptions);
    const int N = SourceData.Count();
    bool Converted = false, Included = false, UsesIo = false;
    for (int I = 0; I < N && !Converted; ++I) {
        auto U = SourceData.ReadUpper(I);
        Converted = HasUpper(U, WasDefined) && HasUpper(U, Uid);
    }
    for (int I = 0; I < N && !Included; ++I) {
        auto U = SourceData.ReadUpper(I);
        if (HasUpper(U, Mui2) && HasUpper(U, Include)) {
            Included = true;
        } else if (HasUpper(U, Mui) && HasUpper(U, Include)) {
            Included = true;
            MUInshLine = I;
        }
    }
    for (int I = 0; I < N && !UsesIo; ++I) {
        auto U = SourceData.ReadUpper(I);
        UsesIo = HasUpper(U, Io) || HasUpper(U, MuiIo);
    }
    if (!Converted) ResultCode = TResultCode::OK;
    if (UsesIo) ResultCode = TResultCode::Used_INSTALLOPTIONS;
    if (!Included) ResultCode = TResultCode::Mui2Missing;
    return Converted;
}

std::wstring TAnalyzer::GetSymbolFromLine(const TScriptLines& SourceData, const std::wstring& Line,
                                          const std::wstring& Symbol) const
{
    return SymbolFromLine(SourceData, Line, Symbol, 0);
}

std::wstring TAnalyzer::ReplaceSymbolsFromText(const TScriptLines& SourceData, const std::wstring& Text) const
{
    return Resolve(SourceData, Text, 0);
}

std::wstring TAnalyzer::SymbolFromLine(const TScriptLines& SourceData, std::wstring_view Line,
                                       std::wstring_view Symbol, int Depth) const
{
    if (Symbol.empty()) return {};
    size_t Pos = Line.find(Symbol);
    // A line chosen by a test that ignores case may hold the symbol in another case.
    if (Pos == std::wstring_view::npos) Pos = UpperText(Line).find(UpperText(Symbol));
    if (Pos == std::wstring_view::npos) return {};
    return ValueAfter(SourceData, Line, Pos, Symbol.size(), Depth);
}

std::wstring TAnalyzer::ValueAfter(const TScriptLines& SourceData, std::wstring_view Line, size_t Pos, size_t Len,
                                   int Depth) const
{
    std::wstring_view Rest = Line.substr(std::min(Line.size(), Pos + Len));
    if (!Rest.empty()) Rest.remove_prefix(1);
    Rest = TrimView(Rest);
    size_t Cut = Rest.find_first_of(L";#");
    if (Cut != std::wstring_view::npos) Rest = TrimView(Rest.substr(0, Cut));
    std::wstring Value = Unquote(Rest);
    if (Depth < MaxResolveDepth && Value.find(L"${") != std::wstring::npos) {
        Value = Resolve(SourceData, Value, Depth);
        if (Value.find(L"${") != std::wstring::npos) Value = Resolve(SourceData, Value, Depth);
    }
    return Value;
}

std::wstring TAnalyzer::Resolve(const TScriptLines& SourceData, const std::wstring& Text, int Depth) const
{
    static const TKey Define(keyword::Define);
    // The first reference that a line of the script defines is resolved. A
    // name no line defines (NSISDIR and the other names the compiler defines
    // itself) keeps its reference, for makensis to resolve.
    for (size_t Start = Text.find(L"${"); Start != std::wstring::npos; Start = Text.find(L"${", Start + 2)) {
        size_t Close = Text.find(L'}', Start + 2);
        if (Close == std::wstring::npos) return Text;
        std::wstring Name = Text.substr(Start + 2, Close - Start - 2);
        std::wstring UName = UpperText(Name);
        if (UName.empty()) continue;
        for (int I = 0; I < SourceData.Count(); ++I) {
            auto U = SourceData.ReadUpper(I);
            if (!HasUpper(U, Define)) continue;
            size_t P = FindDefinedName(U, UName);
            if (P == std::wstring_view::npos) continue;
            std::wstring Value = ValueAfter(SourceData, SourceData.Read(I), P, UName.size(), Depth + 1);
            std::wstring R = ReplaceNoCase(Text, L"${" + Name + L"}", Value, MaxValueLength);
            // A value that would outgrow a line (a define that repeats itself) keeps its reference.
            return R.size() > MaxValueLength ? Text : R;
        }
    }
    return Text;
}

std::wstring TAnalyzer::GenerateLMUID(const TScriptLines& SourceData)
{
    static const TKey Define(keyword::Define), Name(keyword::ProductName), Version(keyword::ProductVersion),
        Publisher(keyword::ProductPublisher), WebSite(keyword::ProductWebSite), NameAttr(keyword::Name),
        OutFile(keyword::OutFile);
    enum { SlotName, SlotVersion, SlotPublisher, SlotWebSite, SlotNameAttr, SlotOutFile, SlotCount };
    struct TSlot {
        const TKey* Symbol;
        bool (*Passes)(std::wstring_view Line, std::wstring_view Upper);
    };
    static const std::array<TSlot, SlotCount> Slots = {{
        {&Name, [](std::wstring_view L, std::wstring_view U) { return HasUpper(U, Define) && HasCase(L, Name); }},
        {&Version, [](std::wstring_view, std::wstring_view U) { return HasUpper(U, Define) && HasUpper(U, Version); }},
        {&Publisher,
         [](std::wstring_view, std::wstring_view U) { return HasUpper(U, Define) && HasUpper(U, Publisher); }},
        {&WebSite, [](std::wstring_view, std::wstring_view U) { return HasUpper(U, Define) && HasUpper(U, WebSite); }},
        {&NameAttr, [](std::wstring_view L, std::wstring_view) { return HasCase(L, NameAttr); }},
        {&OutFile, [](std::wstring_view, std::wstring_view U) { return HasUpper(U, OutFile); }},
    }};
    std::array<std::wstring, SlotCount> Value;
    const std::vector<TLineReading> Readings = ReadScript(SourceData);
    for (int I = 0; I < SourceData.Count(); ++I) {
        auto L = SourceData.Read(I);
        if (Readings[static_cast<size_t>(I)].Comment || IsCommentLine(L)) continue;
        auto U = SourceData.ReadUpper(I);
        for (size_t S = 0; S < SlotCount; ++S)
            if (Value[S].empty() && Slots[S].Passes(L, U))
                Value[S] = SymbolFromLine(SourceData, L, Slots[S].Symbol->Text, 0);
    }
    std::wstring Date = platform::FormatShortDate(platform::LocalNow());
    std::wstring Time = platform::FormatLongTime(platform::LocalNow());
    LMP_UID = L"{" + Value[SlotName] + Value[SlotNameAttr] + L"-" + Value[SlotVersion] + Value[SlotOutFile] + L"-" +
              Value[SlotPublisher] + L"-" + Value[SlotWebSite] + L" @ " + Date + L" " + Time + L"}";
    return LMP_UID;
}

// --- The rewrite ---

namespace {

// What one rewrite shares between its steps.
class TRewrite {
public:
    TRewrite(TAnalyzer& A, TScriptLines& L) : An(A), Lines(L)
    {
        InstallerShow.fill(L"-");
        UninstallerShow.fill(L"-");
    }

    void Run(const std::wstring& FileName)
    {
        Lines.ClearOwnMarks(); // what an earlier call wrote is script text now
        Lines.NumberLines();
        Readings = ReadScript(Lines);
        ScanStartMenu();
        InsertHeader(FileName);
        InstallerShow.fill(L"-");
        UninstallerShow.fill(L"-");
        MoveCompressorLines();
        FindIconsThatStay();
        MainPass();
        InsertSplash();
        AppendEndFunctions();
        InsertShowFunctionDefines();
        InitUninstallSection();
        InsertRedrawCalls();
        ReplaceDescriptionMacros();
        RedrawDialogControls();
        PrepareDialogPagesAndStartMenu();
    }

private:
    // Reading the line list. The lines the rewrite wrote itself read as
    // empty, so that no later rule takes them for the script's own (a script
    // named MySections.nsi has its include line hold "Section").
    // A line inside a block comment reads as empty too, and one that is
    // partly inside reads with that part blanked.
    int Count() const { return Lines.Count(); }
    const TLineReading* Reading(int I) const
    {
        const int O = Lines.IsOwn(I) ? -1 : Lines.Origin(I);
        return O >= 0 ? &Readings[static_cast<size_t>(O)] : nullptr;
    }
    TLineReading* Reading(int I) { return const_cast<TLineReading*>(std::as_const(*this).Reading(I)); }
    std::wstring_view Text(int I) const
    {
        if (Lines.IsOwn(I)) return {};
        const TLineReading* R = Reading(I);
        if (R && R->Comment) return {};
        if (R && R->Masked) return std::wstring_view(R->Live).substr(0, TScriptLines::MaxReadLength);
        return Lines.Read(I);
    }
    std::wstring_view Upper(int I) const
    {
        if (Lines.IsOwn(I)) return {};
        const TLineReading* R = Reading(I);
        if (R && R->Comment) return {};
        if (R && R->Masked) return R->LiveUpper;
        return Lines.ReadUpper(I);
    }
    // Where the line stands among the script's blocks; a line the rewrite
    // wrote stands nowhere.
    int Depth(int I) const
    {
        const TLineReading* R = Reading(I);
        return R ? R->Depth : 0;
    }
    bool InMacroBody(int I) const
    {
        const TLineReading* R = Reading(I);
        return R && R->InMacro;
    }
    // The !if or !macro line that opens the outermost block around line I.
    int OutermostOpener(int I) const
    {
        for (int Q = I - 1; Q >= 0; --Q) {
            const TLineReading* R = Reading(Q);
            if (R && !R->Comment && R->Depth == 0 && R->Mark == TBlockMark::Opens) return Q;
        }
        return I;
    }
    // The !endif or !macroend line that closes it; -1 when the script never does.
    int OutermostCloser(int I) const
    {
        for (int Q = I + 1; Q < Count(); ++Q) {
            const TLineReading* R = Reading(Q);
            if (R && !R->Comment && R->Depth == 0 && R->Mark == TBlockMark::Closes) return Q;
        }
        return -1;
    }
    void AddOwn(std::wstring S) { Lines.InsertOwn(Lines.Count(), std::move(S)); }
    bool Has(int I, const TKey& K) const { return HasUpper(Upper(I), K); }
    bool Comment(int I) const
    {
        const TLineReading* R = Reading(I);
        return (R && R->Comment) || IsCommentLine(Text(I));
    }
    bool CommentWith(int I, const TKey& K) const { return Comment(I) && Has(I, K); }
    // The value after a symbol, read from the whole line with its parts.
    std::wstring SymbolValue(int I, std::wstring_view Symbol) const
    {
        if (!GoesOn(I)) return An.GetSymbolFromLine(Lines, std::wstring(Text(I)), std::wstring(Symbol));
        return An.GetSymbolFromLine(Lines, WholeLine(I), std::wstring(Symbol));
    }
    // The line with the parts it goes on in, as makensis joins them.
    std::wstring WholeLine(int I) const
    {
        std::wstring Line = Lines.Full(I);
        for (int J = I; GoesOn(J) && J + 1 < Count(); ++J) {
            Line.pop_back();
            Line += Lines.Full(J + 1);
        }
        return Line;
    }
    bool InsertMacro(int I, const TKey& Macro) const
    {
        static const TKey M(keyword::InsertMacro);
        return !Comment(I) && Has(I, M) && Has(I, Macro);
    }
    // The name of the macro that the line inserts, upper case; empty when it
    // inserts none.
    std::wstring_view InsertedMacro(int I) const
    {
        size_t Pos = 0;
        auto U = Upper(I);
        if (Comment(I) || WordAt(U, Pos) != L"!INSERTMACRO") return {};
        return UnquotedWord(WordAt(U, Pos));
    }
    // The command in any case, or a macro named after it; a string or a
    // define that only names it does not write the uninstaller.
    bool WritesUninstaller(int I, const TKey& Command) const
    {
        if (Comment(I)) return false;
        const auto W = CommandWord(Upper(I));
        const bool Reference = W.substr(0, 2) == L"${" && W.find(Command.Upper) != std::wstring_view::npos;
        return W == Command.Upper || Reference || InsertedMacro(I).find(Command.Upper) != std::wstring_view::npos;
    }
    bool DefineLine(int I, const TKey& Symbol) const
    {
        static const TKey D(keyword::Define);
        return !Comment(I) && Has(I, D) && Has(I, Symbol);
    }
    // Define lines whose own symbol is this one, not a longer symbol that
    // begins with it nor a value that refers to it.
    size_t DefinesExactly(int I, const TKey& Symbol) const
    {
        return DefineLine(I, Symbol) ? DefinedSymbolPos(Upper(I), Symbol.Upper) : std::wstring_view::npos;
    }
    // A line that may open a section: a section command (Section,
    // SectionGroup, ...) in any case, a macro that does (${MementoSection})
    // or an inserted macro whose name says so.
    bool OpensSectionCommand(int I) const
    {
        size_t Pos = 0;
        auto U = Upper(I);
        auto W = WordAt(U, Pos);
        if (W == L"!INSERTMACRO") W = UnquotedWord(WordAt(U, Pos));
        return W.find(L"SECTION") != std::wstring_view::npos;
    }
    // A line that opens a function, as NSIS reads it; a comment or a
    // "FunctionEnd ; .onInit" does not.
    bool OpensFunction(int I) const { return FirstWord(Upper(I)) == L"FUNCTION"; }
    // The name matches with or without its quotes: makensis takes Function "DirShow".
    bool OpensFunctionNamed(int I, const std::wstring& UpperName) const
    {
        size_t Pos = 0;
        auto U = Upper(I);
        return WordAt(U, Pos) == L"FUNCTION" && UnquotedWord(WordAt(U, Pos)) == UnquotedWord(UpperName);
    }
    // A line that ends in a backslash goes on in the next one, as makensis
    // reads it: lines go in after the whole of such a line, rules take the
    // parts after the first for no line of their own, and a line that goes
    // goes with its parts.
    bool GoesOn(int I) const
    {
        const std::wstring& L = Lines.Full(I);
        return !Lines.IsOwn(I) && !L.empty() && L.back() == L'\\';
    }
    bool IsContinuation(int I) const { return I > 0 && GoesOn(I - 1); }
    int After(int I) const
    {
        while (I + 1 < Count() && GoesOn(I)) ++I;
        return I + 1;
    }
    void DropParts(int I)
    {
        for (bool More = GoesOn(I); More && I + 1 < Count();) {
            More = GoesOn(I + 1);
            Lines.Delete(I + 1);
        }
    }
    // Returns whether the line went; one that keeps a comment bound stays.
    bool DeleteLine(int I)
    {
        if (KeepsCommentBounds(I, L"")) return false;
        DropParts(I);
        Lines.Delete(I);
        return true;
    }
    void ReplaceLine(int I, std::wstring Text)
    {
        if (KeepsCommentBounds(I, Text)) return;
        DropParts(I);
        Lines.Put(I, std::move(Text));
    }
    // A line that opens or closes a block comment keeps its commented part
    // when a rule removes the line: without its "/*" or "*/" makensis would
    // read the comment as script, or the script as comment.
    bool KeepsCommentBounds(int I, const std::wstring& Text)
    {
        TLineReading* R = Reading(I);
        if (!R || !R->Masked || GoesOn(I) || IsContinuation(I)) return false;
        std::wstring Kept = Lines.Full(I);
        for (size_t K = 0; K < Kept.size() && K < R->Live.size(); ++K)
            if (R->Live[K] >= 33) Kept[K] = L' ';
        while (!Kept.empty() && Kept.back() <= 32) Kept.pop_back();
        if (!Text.empty() && Text != L" ") Kept = Text + L" " + Kept;
        PutLine(I, Kept);
        return true;
    }
    // A replaced line is read anew from where its block comment state stood.
    void PutLine(int I, std::wstring Text)
    {
        if (TLineReading* R = Reading(I); R && (R->Masked || R->StartsInComment)) {
            bool InComment = R->StartsInComment, Touched = false;
            R->Live = LiveText(Text, InComment, Touched);
            R->Masked = Touched;
            R->Comment = Touched && R->Live.find_first_not_of(L" \t") == std::wstring::npos;
            if (R->Comment) R->Masked = false;
            R->LiveUpper = UpperText(std::wstring_view(R->Live).substr(0, TScriptLines::MaxReadLength));
        }
        Lines.Put(I, std::move(Text));
    }

    // Returns how many went in.
    int InsertLines(int At, std::initializer_list<std::wstring> L)
    {
        for (const auto& S : L) Lines.InsertOwn(At++, S);
        return static_cast<int>(L.size());
    }

    // Step 1.
    void ScanStartMenu()
    {
        static const TKey K(InstallerPageMacros[3]);
        // Comment lines count, those of block comments too.
        for (int I = 0; I < Count() && !StartMenu; ++I) StartMenu = !Lines.IsOwn(I) && HasUpper(Lines.ReadUpper(I), K);
        for (int I = 0; I < Count() && !MuiInstallOptions; ++I) MuiInstallOptions = UsesMuiInstallOptions(I);
    }
    bool UsesMuiInstallOptions(int I) const
    {
        static const TKey M(keyword::InsertMacro);
        return !Comment(I) && Has(I, M) && Has(I, MuiIoMacro);
    }
    static inline const TKey MuiIoMacro{L"MUI_INSTALLOPTIONS_"};

    // Step 2.
    void InsertHeader(const std::wstring& FileName)
    {
        const std::wstring N = ScriptNameBase(FileName);
        std::vector<std::wstring> H = {
            L"; ########################################",
            L"; #           Lumora for NSIS            #",
            std::wstring(L"; #   General Release, ") + ProductBuild + L"  #",
            BannerLine(std::wstring(L" ") + MakerCopyright),
            BannerLine(L" Lumora Software"),
            BannerLine(std::wstring(L" ") + ProductWebSite),
            BannerLine(std::wstring(L" ") + MakerWebSite),
            BannerLine(L" All rights reserved."),
            L"; ########################################",
            L" ",
            std::wstring(L"; Script generated with ") + WizardName + L" (" + WizardVersion + L")",
            L" ",
            L"; Unique identifier of project: (Comment out this symbol in " + N +
                L".graphics.nsh file to switch the design of installer)",
            std::wstring(L"; ") + ProjectUidSymbol + L" (was defined): " + CommentText(An.LMP_UID),
            L" ",
            L"; Included file for Modern UI 2",
            L"!include \"MUI2.nsh\"",
            L" ",
            L"; Included file with graphic settings",
        };
        for (auto& L : GraphicsIncludeLines(N)) H.push_back(std::move(L));
        H.push_back(L" ");
        if (StartMenu) {
            H.push_back(L"; Included file with Start menu page for Lumora");
            H.push_back(skin::StartMenuIncludeLine);
            H.push_back(L" ");
        }
        H.push_back(L"; Included file with Lumora functions");
        H.push_back(skin::FunctionsIncludeLine);
        H.push_back(L" ");
        // Modern UI 2 refuses the InstallOptions macros of Modern UI 1; their
        // own header has the same macros without "MUI_" (renamed in the main pass).
        if (MuiInstallOptions) {
            H.push_back(L"; InstallOptions macros, formerly of Modern UI");
            H.push_back(L"!include \"InstallOptions.nsh\"");
            H.push_back(L" ");
        }
        for (size_t I = 0; I < H.size(); ++I) Lines.InsertOwn(static_cast<int>(I), H[I]);
        HeaderLines = static_cast<int>(H.size());
    }

    // makensis looks for a relative include in its working folder: the
    // script's own one, unless it runs with -NOCD. ${__FILEDIR__} names the
    // script's folder (NSIS 3) but is relative when makensis was given a
    // relative path, and then wrong once makensis has changed into the
    // folder; it is taken only when it leads back to the script itself.
    // NSIS 2 has no such symbol and keeps the plain name.
    static std::vector<std::wstring> GraphicsIncludeLines(const std::wstring& N)
    {
        const std::wstring Plain = L"!include \"" + N + L".graphics.nsh\"";
        return {
            L"!ifdef __FILEDIR__ ; beside this script, also under makensis -NOCD",
            L"  !if /FileExists \"${__FILEDIR__}\\${__FILE__}\"",
            L"    !include \"${__FILEDIR__}\\" + N + L".graphics.nsh\"",
            L"  !else ; makensis changed into the script's folder",
            L"    " + Plain,
            L"  !endif",
            L"!else ; NSIS 2",
            L"  " + Plain,
            L"!endif",
        };
    }

    // Step 3: the main pass, one turn per position; see the table below.
    struct TTurn {
        TRewrite& R;
        int Pos;
        int Skip = 0; // lines inserted after the line that the next turn passes over
        // The line went: the next one came up into its place, and the next
        // turn begins there with the first test.
        bool Deleted = false;
    };
    struct TMainTest {
        bool (*When)(TTurn&);
        void (*Do)(TTurn&);
    };

    void MainPass();

    // An icon define moves to the graphics include only where moving keeps
    // its meaning in every build: a define in a block (a condition, a macro
    // body) holds for the builds that reach it, one that the script undefines
    // again holds only up to there, one with an option (/ifndef, /redef,
    // /math, ...) depends on what is defined where it stands, and a value
    // that refers to a define of the script or of the command line would be
    // taken at the top of the include, before the script sets it (or as the
    // conversion read it). Then every define of that symbol stays where it is.
    bool IconStays(const TKey& Symbol) const
    {
        for (int I = 0; I < Count(); ++I) {
            if (Comment(I) || IsContinuation(I)) continue;
            if (Undefines(I, Symbol)) return true;
            if (DefinesExactly(I, Symbol) == std::wstring_view::npos) continue;
            if (Depth(I) > 0 || HasOption(I) || RefersToBuildDefines(WholeLine(I))) return true;
        }
        return false;
    }
    // "!define /ifndef", "/redef", "/math", ...: the word after !define.
    bool HasOption(int I) const
    {
        size_t Pos = 0;
        auto U = Upper(I);
        WordAt(U, Pos);
        auto W = WordAt(U, Pos);
        return !W.empty() && W.front() == L'/';
    }
    bool Undefines(int I, const TKey& Symbol) const
    {
        size_t Pos = 0;
        auto U = Upper(I);
        if (WordAt(U, Pos) != L"!UNDEF") return false;
        auto W = WordAt(U, Pos);
        while (!W.empty() && W.front() == L'/') W = WordAt(U, Pos);
        return W == Symbol.Upper;
    }
    // Only ${NSISDIR} is the same wherever a build reads it, and only while
    // the script leaves it alone; any other reference, or one not closed,
    // may differ.
    bool RefersToBuildDefines(const std::wstring& Line) const
    {
        static const TKey NsisDir(L"NSISDIR");
        for (size_t At = Line.find(L"${"); At != std::wstring::npos; At = Line.find(L"${", At + 2)) {
            if (std::wstring_view(Line).substr(At, 10) != L"${NSISDIR}") return true;
            for (int I = 0; I < Count(); ++I)
                if (!Comment(I) && (Undefines(I, NsisDir) || DefinesExactly(I, NsisDir) != std::wstring_view::npos))
                    return true;
        }
        return false;
    }
    void FindIconsThatStay()
    {
        static const TKey Icon(keyword::MuiIcon), UnIcon(keyword::MuiUnIcon);
        KeepIcon = IconStays(Icon);
        KeepUnIcon = IconStays(UnIcon);
        An.MuiIconInScript = An.MuiIconInScript || KeepIcon;
        An.MuiUnIconInScript = An.MuiUnIconInScript || KeepUnIcon;
    }

    // The script's compressor goes to the graphics include: lines whose first
    // word is SetCompressor or SetCompressorDictSize. SetCompress (per file)
    // and the word in a string or a comment stay where they are. Only lines
    // whose meaning the move keeps go: at the top level, outside conditionals
    // and macros, with no reference to a define of the script, not continued,
    // and never past a compressor line that has to stay.
    void MoveCompressorLines()
    {
        bool Moving = true;
        for (int I = 0; I < Count(); ++I) {
            if (IsContinuation(I) || Comment(I)) continue;
            auto W = FirstWord(Upper(I));
            if (W != L"SETCOMPRESSOR" && W != L"SETCOMPRESSORDICTSIZE") continue;
            const std::wstring& Line = Lines.Full(I);
            const size_t Start = Line.find_first_not_of(L" \t");
            const std::wstring Word = Line.substr(Start, Line.find_first_of(L" \t", Start) - Start);
            Moving = Moving && Depth(I) == 0 && !GoesOn(I) && Line.find(L"${") == std::wstring::npos &&
                     (Word == L"SetCompressor" || Word == L"SetCompressorDictSize");
            if (!Moving) continue;
            An.CompressorLines.push_back(Line.substr(Start));
            ReplaceLine(I, L" ");
        }
    }
    void TrackNesting(int I)
    {
        auto W = FirstWord(Upper(I));
        if (W == L"FUNCTION") InFunction = true;
        else if (W == L"FUNCTIONEND") InFunction = false;
    }

    // Step 4.
    void InsertSplash()
    {
        if (!An.UseSplash) return;
        static const TKey OnInit(keyword::OnInit), UnOnInit(keyword::UnOnInit);
        // The first such function of the script gets the block, and so does
        // every one inside a block, which some builds leave out.
        bool Seen = false, InBlock = false;
        for (int I = 0; I < Count(); ++I) {
            if (!OpensFunction(I) || !Has(I, OnInit) || Has(I, UnOnInit)) continue;
            const bool Marks = Depth(I) > 0;
            if (Seen && !Marks) continue;
            int At = After(I);
            for (const wchar_t* S : skin::SplashBlock) Lines.InsertOwn(At++, S);
            if (!MarkIfInBlock(I, static_cast<int>(std::size(skin::SplashBlock)), InBlock)) Seen = true;
        }
        if (!Seen) AppendFunction(L".onInit", std::vector<std::wstring>(std::begin(skin::SplashBlock), std::end(skin::SplashBlock)), InBlock);
    }

    // A function that stands in a block (a condition some builds skip, a
    // macro body) gets its lines and defines a marker, so that the function
    // of the same name that the rewrite appends steps aside in the builds
    // that have the script's own. Returns whether the function is in a block.
    bool MarkIfInBlock(int I, int Inserted, bool& InBlock)
    {
        if (Depth(I) == 0) return false;
        size_t Pos = 0;
        auto W = Text(I);
        WordAt(W, Pos);
        std::wstring Name(UnquotedWord(WordAt(W, Pos)));
        for (const wchar_t* Known : {L".onInit", L".onGUIEnd", L"un.onGUIEnd"})
            if (UpperText(Name) == UpperText(Known)) Name = Known;
        Lines.InsertOwn(After(I) + Inserted, L"  !define " + MarkerOf(Name) + L" ; the function appended at the end steps aside");
        InBlock = true;
        return true;
    }
    static std::wstring MarkerOf(const std::wstring& FunctionName) { return L"LUMORA_HAS_FUNCTION_" + FunctionName; }

    // A function the rewrite adds at the end; when the script has one of that
    // name in a block, only the builds without it compile this one.
    void AppendFunction(const std::wstring& Name, const std::vector<std::wstring>& Body, bool Guarded)
    {
        AddOwn(L" ");
        if (Guarded) AddOwn(L"!ifndef " + MarkerOf(Name));
        AddOwn(L"Function " + Name);
        for (const auto& S : Body) AddOwn(S);
        AddOwn(L"FunctionEnd");
        if (Guarded) AddOwn(L"!endif");
        AddOwn(L" ");
    }

    // Step 5.
    void AppendEndFunctions()
    {
        const std::vector<std::wstring> Unload = {L"  ; Unloading of Lumora plugin", skin::UnInitButtonsLine};
        if (!InstallerEndSeen) AppendFunction(L".onGUIEnd", Unload, EndFunctionInBlock);
        if (!UninstallerEndSeen) AppendFunction(L"un.onGUIEnd", Unload, EndFunctionInBlock);
    }

    // Step 6. Modern UI takes the show-function define at the next page
    // macro, so a page's own define is the nearest one above it, wherever it
    // stands after the page macro before (other settings, variables, comments,
    // plain pages in between); a second define there would not compile.
    static bool IsPageMacroName(std::wstring_view UpperName)
    {
        for (std::wstring_view P : {L"MUI_PAGE_", L"MUI_UNPAGE_", L"MULTIUSER_PAGE_", L"MULTIUSER_UNPAGE_"})
            if (UpperName.substr(0, P.size()) == P) return true;
        return false;
    }

    // A line that declares a page that takes the define (a Modern UI page or
    // the multi-user mode page).
    bool DeclaresPage(int Q) const
    {
        if (Comment(Q)) return false;
        size_t Pos = 0;
        auto U = Upper(Q);
        if (WordAt(U, Pos) != L"!INSERTMACRO") return false;
        return IsPageMacroName(UnquotedWord(WordAt(U, Pos)));
    }

    int FindShowDefine(int P) const
    {
        static const TKey Show(keyword::CustomFunctionShow);
        for (int Q = P - 1; Q >= 0; --Q) {
            if (DeclaresPage(Q)) break;
            if (Comment(Q)) continue;
            size_t Pos = 0;
            auto U = Upper(Q);
            auto W = WordAt(U, Pos);
            if (W == L"!UNDEF" && WordAt(U, Pos) == Show.Upper) break; // no define in force
            if (DefinesExactly(Q, Show) != std::wstring_view::npos) return Q;
        }
        return -1;
    }

    void InsertShowFunctionDefines()
    {
        static const auto Inst = MakeKeys(InstallerPageMacros), Un = MakeKeys(UninstallerPageMacros);
        static const TKey Show(keyword::CustomFunctionShow);
        for (int P = Count() - 1; P >= HeaderLines; --P) {
            auto Hook = [&](const std::array<TKey, 5>& Macros, std::array<std::wstring, 5>& List, bool Uninstaller) {
                for (size_t K = 0; K < 5; ++K) {
                    if (!InsertMacro(P, Macros[K])) continue;
                    int Q = FindShowDefine(P);
                    if (Q >= 0)
                        List[K] = SymbolValue(Q, Show.Text);
                    else if (Uninstaller || K != 3)
                        Lines.InsertOwn(P, std::wstring(L"!define MUI_PAGE_CUSTOMFUNCTION_SHOW ") +
                                            (Uninstaller ? skin::UnRedraw : skin::Redraw));
                    return;
                }
            };
            Hook(Inst, InstallerShow, false);
            Hook(Un, UninstallerShow, true);
        }
    }

    // Step 7. makensis runs the uninstaller's sections in the order it
    // compiles them: the first one at the top level runs first in every build,
    // and one in a block above it (a condition, a macro body) in the builds
    // that have it. Each of them gets the init line; when there are several,
    // a define lets only the first compiled one keep it.
    void InitUninstallSection()
    {
        if (!Uninstaller) return;
        std::vector<int> First;
        for (int P = HeaderLines; P < Count(); ++P) {
            if (!OpensUninstallerSection(P)) continue;
            First.push_back(P);
            if (Depth(P) == 0) break;
        }
        for (auto P = First.rbegin(); P != First.rend(); ++P) {
            if (First.size() == 1) {
                InsertLines(After(*P), {L"  ; Initialization of Uninstall page", skin::InitInstallPageLine, L"   "});
                continue;
            }
            InsertLines(After(*P), {L"  ; Initialization of Uninstall page, once: in the section that runs first",
                                    L"  !ifndef " + std::wstring(UninstallInitMarker),
                                    L"    !define " + std::wstring(UninstallInitMarker),
                                    L"  " + std::wstring(skin::InitInstallPageLine), L"  !endif", L"   "});
        }
    }
    static constexpr const wchar_t* UninstallInitMarker = L"LUMORA_UNINSTALL_PAGE_INITIALISED";
    // "Section", its options ("/o"), then the name, read over the parts of a
    // continued line.
    bool OpensUninstallerSection(int I) const
    {
        if (IsContinuation(I) || Comment(I)) return false;
        std::wstring U(Upper(I));
        for (int J = I; GoesOn(J) && J + 1 < Count(); ++J) {
            if (!U.empty() && U.back() == L'\\') U.pop_back();
            U += Upper(J + 1);
        }
        size_t Pos = 0;
        if (WordAt(U, Pos) != L"SECTION") return false;
        auto Name = TokenAt(U, Pos);
        while (!Name.empty() && Name.front() == L'/') Name = TokenAt(U, Pos);
        return IsUninstallerSectionName(Name);
    }

    // Step 8. The block goes after the line that opens the function of that
    // name, not after a line that only mentions it; a script has one such
    // function, or one in each branch of a condition.
    void InsertRedrawCall(const std::wstring& Name, bool Uninstaller)
    {
        std::wstring U = UpperText(Name);
        if (U.empty()) return;
        for (int I = 0; I < Count(); ++I) {
            if (!Comment(I) && OpensFunctionNamed(I, U)) {
                InsertLines(After(I), {std::wstring(L"  # Call ") + skin::Redraw + L" to redraw this page",
                                       std::wstring(L"  Call ") + (Uninstaller ? skin::UnRedraw : skin::Redraw),
                                       L" "});
                if (Depth(I) == 0) return;
            }
        }
    }

    void InsertRedrawCalls()
    {
        for (size_t K = 0; K < 5; ++K) {
            if (InstallerShow[K] != L"-") InsertRedrawCall(InstallerShow[K], false);
            if (UninstallerShow[K] != L"-") InsertRedrawCall(UninstallerShow[K], true);
        }
    }

    // Step 9.
    void ReplaceDescriptionMacros()
    {
        static const TKey Begin(keyword::DescriptionBegin), Desc(keyword::DescriptionText),
            End(keyword::DescriptionEnd);
        // The last block, and every one inside a condition: each build has its own.
        bool Done = false;
        for (int P = Count() - 1; P >= HeaderLines; --P) {
            if (!InsertMacro(P, Begin) || (Done && Depth(P) == 0)) continue;
            ReplaceLine(P, skin::DescriptionBeginLine);
            int At = P + 1;
            for (const wchar_t* S : skin::DescriptionLines) Lines.InsertOwn(At++, S);
            Done = true;
        }
        for (int P = Count() - 1; P >= HeaderLines; --P)
            if (InsertMacro(P, Desc))
                PutLine(P, ReplaceNoCase(Lines.Full(P), keyword::DescriptionText, keyword::LumoraDescriptionText));
        Done = false;
        for (int P = Count() - 1; P >= HeaderLines; --P) {
            if (!InsertMacro(P, End) || (Done && Depth(P) == 0)) continue;
            ReplaceLine(P, skin::DescriptionEndLine);
            Lines.InsertOwn(P, skin::DescriptionHideLine);
            Done = true;
        }
    }

    // Step 10. A control's handle is taken off the stack by a "Pop" line; the
    // word inside a label's text or a variable's name does not count.
    int FindPop(int From)
    {
        // The downward scan asks from ever later positions and inserts only
        // right after the line found, which the inserted lines never are.
        if (PopAsked >= 0 && From >= PopAsked && (PopFound < 0 || From <= PopFound)) return PopFound;
        PopAsked = From;
        PopFound = -1;
        for (int J = From; J < Count(); ++J) {
            if (!Comment(J) && FirstWord(Upper(J)) == L"POP") {
                PopFound = J;
                break;
            }
        }
        return PopFound;
    }

    void InsertControlRedraw(int From, const std::wstring& First)
    {
        int J = FindPop(From);
        if (J < 0) return;
        std::wstring V = SymbolValue(J, keyword::Pop);
        InsertLines(After(J), {First + V, L" "});
    }

    // "  ${Name} ": the skin's macro, followed by the control's handle.
    static std::wstring RedrawMacro(const wchar_t* Name) { return std::wstring(L"  ${") + Name + L"} "; }

    void RedrawDialogControls()
    {
        static const TKey Check(keyword::CreateCheckbox), Radio(keyword::CreateRadioButton),
            Label(keyword::CreateLabel), Static(keyword::CreateStatic), Bitmap(keyword::SsBitmap);
        for (int I = 0; I < Count(); ++I) {
            if (Has(I, Check) && !Comment(I)) InsertControlRedraw(I, RedrawMacro(skin::RedrawCheckBox));
            if (Has(I, Radio) && !Comment(I)) InsertControlRedraw(I, RedrawMacro(skin::RedrawRadioButton));
            if (Has(I, Label) && !Comment(I)) InsertControlRedraw(I, RedrawMacro(skin::RedrawLabel));
            if (Has(I, Static) && !Comment(I) && !Has(I, Bitmap)) InsertControlRedraw(I, RedrawMacro(skin::RedrawLabel));
        }
    }

    // Step 11.
    void PrepareDialogPagesAndStartMenu()
    {
        static const TKey Show(keyword::NsDialogsShow);
        static const std::array<std::pair<TKey, const wchar_t*>, 9> Names = {{
            {TKey(L"MUI_STARTMENUPAGE_NODISABLE"), skin::StartMenuNoDisable},
            {TKey(L"MUI_STARTMENUPAGE_DEFAULTFOLDER"), skin::StartMenuDefaultFolder},
            {TKey(L"MUI_STARTMENUPAGE_REGISTRY_ROOT"), skin::StartMenuRegistryRoot},
            {TKey(L"MUI_STARTMENUPAGE_REGISTRY_KEY"), skin::StartMenuRegistryKey},
            {TKey(L"MUI_STARTMENUPAGE_REGISTRY_VALUENAME"), skin::StartMenuRegistryValueName},
            {TKey(L"MUI_PAGE_STARTMENU"), skin::PageStartMenu},
            {TKey(L"MUI_STARTMENU_WRITE_BEGIN"), skin::StartMenuWriteBegin},
            {TKey(L"MUI_STARTMENU_WRITE_END"), skin::StartMenuWriteEnd},
            {TKey(L"MUI_STARTMENU_GETFOLDER"), skin::StartMenuGetFolder},
        }};
        for (int P = Count() - 1; P >= 1; --P) {
            // The names are sought in the line itself, which the two lines
            // put in front of it move down.
            int At = P;
            if (Has(P, Show) && !Comment(P)) {
                Lines.InsertOwn(P, L"  # Put this macro before EACH calling nsDialogs::Show to draw background properly");
                Lines.InsertOwn(P + 1, std::wstring(L"  ${") + skin::RedrawnsDialogsPage + L"}");
                At = P + 2;
            }
            if (!StartMenu || Comment(At)) continue;
            for (const auto& [Name, Skinned] : Names) {
                if (!Has(At, Name)) continue;
                PutLine(At, ReplaceNoCase(Lines.Full(At), Name.Text, Skinned));
                break;
            }
        }
    }

    static std::array<TKey, 5> MakeKeys(const wchar_t* const (&Names)[5])
    {
        return {TKey(Names[0]), TKey(Names[1]), TKey(Names[2]), TKey(Names[3]), TKey(Names[4])};
    }

    TAnalyzer& An;
    TScriptLines& Lines;
    bool StartMenu = false;
    int HeaderLines = 0; // the script's own lines start here
    bool MuiInstallOptions = false;
    bool Uninstaller = false;
    std::array<std::wstring, 5> InstallerShow, UninstallerShow;
    bool InstallerEndSeen = false, UninstallerEndSeen = false; // at the top level
    bool EndFunctionInBlock = false; // either one inside a block (its name may come from a macro's argument)
    bool ChangeUIInserted = false, InitSectionInserted = false;
    bool InFunction = false;
    bool KeepIcon = false, KeepUnIcon = false; // the script's own icon defines stay
    std::vector<TLineReading> Readings; // by each line's first position (TScriptLines::Origin)
    int PopAsked = -1, PopFound = -1;
};

void TRewrite::MainPass()
{
    static const TKey Mui167(L"MUI 1.67 compatible"), MuiEnd(L"MUI end"), IncMuiQ(L"!include \"MUI.nsh\""), IncMui2Q(L"!include \"MUI2.nsh\""), IncMui2(L"!include MUI2.nsh"),
        Zell(L"Zell VER Avev"), NsisMui(L"NSIS Modern User Interface"), Pelkwin(L"Written by Pelkwin"),
        Rule(L"--------------------------------"), IncludeMui(L"Include Modern UI"), Icon(keyword::MuiIcon),
        UnIcon(keyword::MuiUnIcon), XPStyle(keyword::XPStyle), CheckBox(keyword::LicenseCheckBox),
        Radio(keyword::LicenseRadioButtons),
        OnGUIEnd(keyword::OnGUIEnd), UnOnGUIEnd(keyword::UnOnGUIEnd), WriteUninstaller(keyword::WriteUninstaller),
        ReserveIo(keyword::ReserveFileInstallOptions);
    static const auto PageMacros = MakeKeys(InstallerPageMacros);

    static const auto Delete = +[](TTurn& T) { T.Deleted = T.R.DeleteLine(T.Pos); };
    static const auto Blank = +[](TTurn& T) { T.R.ReplaceLine(T.Pos, L" "); };

    static const TMainTest Tests[] = {
        {[](TTurn& T) { return T.R.Has(T.Pos, Mui167); }, Delete},
        {[](TTurn& T) { return T.R.Has(T.Pos, MuiEnd); }, Delete},
        {[](TTurn& T) { return T.R.Has(T.Pos, IncMuiQ); }, Delete},
        {[](TTurn& T) {
             return (T.R.Has(T.Pos, IncMui2Q) || T.R.Has(T.Pos, IncMui2)) && T.Pos >= T.R.HeaderLines;
         },
         Delete},
        {[](TTurn& T) { return T.R.CommentWith(T.Pos, Zell); }, Delete},
        {[](TTurn& T) { return T.R.CommentWith(T.Pos, NsisMui); }, Delete},
        {[](TTurn& T) { return T.R.CommentWith(T.Pos, Pelkwin); }, Delete},
        {[](TTurn& T) { return T.R.CommentWith(T.Pos, Rule); }, Delete},
        {[](TTurn& T) { return T.R.CommentWith(T.Pos, IncludeMui); }, Delete},
        // Icons and licence settings move to the graphics include; only the
        // defines of exactly these symbols move, not MUI_LICENSEPAGE_CHECKBOX_TEXT.
        {[](TTurn& T) { return !T.R.KeepIcon && T.R.DefinesExactly(T.Pos, Icon) != std::wstring_view::npos; },
         [](TTurn& T) {
             T.R.An.MuiIcon = T.R.SymbolValue(T.Pos, Icon.Text);
             T.Deleted = T.R.DeleteLine(T.Pos);
         }},
        {[](TTurn& T) { return !T.R.KeepUnIcon && T.R.DefinesExactly(T.Pos, UnIcon) != std::wstring_view::npos; },
         [](TTurn& T) {
             T.R.An.MuiUnIcon = T.R.SymbolValue(T.Pos, UnIcon.Text);
             T.Deleted = T.R.DeleteLine(T.Pos);
         }},
        // The command goes (the Change-UI block sets it); a line that only
        // names it, in a string or a define, stays.
        {[](TTurn& T) {
             return !T.R.Comment(T.Pos) && T.R.Has(T.Pos, XPStyle) && FirstWord(T.R.Upper(T.Pos)) == L"XPSTYLE";
         },
         Delete},
        {[](TTurn& T) { return T.R.DefinesExactly(T.Pos, CheckBox) != std::wstring_view::npos; },
         [](TTurn& T) {
             T.R.An.LicenseCheckBOx = true;
             T.R.ReplaceLine(T.Pos, L" ");
         }},
        {[](TTurn& T) { return T.R.DefinesExactly(T.Pos, Radio) != std::wstring_view::npos; },
         [](TTurn& T) {
             T.R.An.LicenseRadiobuttons = true;
             T.R.ReplaceLine(T.Pos, L" ");
         }},
        // A "Unicode true" line stays as it is: the skin's plug-in is a Unicode
        // one and the installer keeps its character set.
        {[](TTurn& T) {
             if (T.R.ChangeUIInserted) return false;
             for (const auto& M : PageMacros)
                 if (T.R.InsertMacro(T.Pos, M)) return true;
             return false;
         },
         // Inside a block (a condition, a macro body) the block goes after
         // the block's end, where every build compiles it.
         [](TTurn& T) {
             const int Closer = T.R.Depth(T.Pos) > 0 ? T.R.OutermostCloser(T.Pos) : -1;
             const int At = T.R.After(Closer >= 0 ? Closer : T.Pos);
             T.R.InsertLines(At, {L"; UI for Installer and Uninstaller", skin::ChangeUILines[0], skin::ChangeUILines[1]});
             T.R.ChangeUIInserted = true;
             if (Closer < 0) T.Skip = 3;
         }},
        // The block goes before the first line outside functions and macros
        // ("SectionSetFlags" in .onInit) that may open a section, so that it
        // stands with the script's sections; a line that only names the word
        // (!include "Sections.nsh", a define) is no such line.
        // Inside a condition it goes before the outermost one, where every
        // build compiles it.
        {[](TTurn& T) {
             return !T.R.InitSectionInserted && !T.R.Comment(T.Pos) && T.R.OpensSectionCommand(T.Pos) &&
                    !T.R.InFunction && !T.R.InMacroBody(T.Pos);
         },
         [](TTurn& T) {
             const int At = T.R.Depth(T.Pos) > 0 ? T.R.OutermostOpener(T.Pos) : T.Pos;
             const int N = T.R.InsertLines(At, {L"; Invisible section - required for proper initialization, "
                                               L"do not delete this section!",
                                               L"Section \"\" Section00", L"  SectionIn RO",
                                               L"  ; Initialization of Install page", skin::InitInstallPageLine,
                                               L"SectionEnd", L" "});
             T.R.InitSectionInserted = true;
             if (At < T.Pos) T.Pos += N; // the turn stays on its line, the lines above were examined
         }},
        {[](TTurn& T) {
             return T.R.OpensFunction(T.Pos) && T.R.Has(T.Pos, OnGUIEnd) && !T.R.Has(T.Pos, UnOnGUIEnd);
         },
         [](TTurn& T) {
             T.R.InsertLines(T.R.After(T.Pos), {L"  ; Unloading of Lumora plugin", skin::UnInitButtonsLine});
             if (!T.R.MarkIfInBlock(T.Pos, 2, T.R.EndFunctionInBlock)) T.R.InstallerEndSeen = true;
         }},
        {[](TTurn& T) { return T.R.OpensFunction(T.Pos) && T.R.Has(T.Pos, UnOnGUIEnd); },
         [](TTurn& T) {
             T.R.InsertLines(T.R.After(T.Pos), {L"  ; Unloading of Lumora plugin", skin::UnInitButtonsLine});
             if (!T.R.MarkIfInBlock(T.Pos, 2, T.R.EndFunctionInBlock)) T.R.UninstallerEndSeen = true;
         }},
        {[](TTurn& T) { return T.R.WritesUninstaller(T.Pos, WriteUninstaller); },
         [](TTurn& T) { T.R.Uninstaller = true; }},
        // Modern UI 2 refuses the macro, whatever case it is written in.
        {[](TTurn& T) { return T.R.InsertedMacro(T.Pos) == ReserveIo.Upper; }, Blank},
        {[](TTurn& T) { return T.R.UsesMuiInstallOptions(T.Pos); },
         [](TTurn& T) {
             T.R.PutLine(T.Pos, ReplaceNoCase(T.R.Lines.Full(T.Pos), L"MUI_INSTALLOPTIONS_", L"INSTALLOPTIONS_"));
         }},
    };

    // A turn that begins on a comment or an empty line ends at once, unless
    // the line came up into the place of a deleted one: then it meets every
    // test, the comment tests too. Each turn that deletes shortens the list,
    // so the pass ends.
    bool CameUp = false;
    for (int Pos = 0; Pos < Count();) {
        TTurn T{*this, Pos};
        if (!IsContinuation(Pos) && (CameUp || (!Comment(Pos) && !IsEmptyLine(Text(Pos))))) {
            for (const auto& Test : Tests) {
                if (T.Pos >= Count()) break;
                if (!Test.When(T)) continue;
                Test.Do(T);
                if (T.Deleted) break;
            }
        }
        CameUp = T.Deleted;
        if (T.Deleted) {
            Pos = T.Pos;
            continue;
        }
        if (T.Pos < Count()) TrackNesting(T.Pos);
        Pos = T.Pos + 1 + T.Skip;
    }
}

} // namespace

bool TAnalyzer::UpdateFile(const std::wstring& FileName, TScriptLines& SourceData, TResultCode&)
{
    TRewrite(*this, SourceData).Run(FileName);
    return true;
}
