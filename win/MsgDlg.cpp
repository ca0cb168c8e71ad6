#include "MsgDlg.h"

#include "Seam.h"
#include "core/Utils.h"

namespace {
int LangDlg(const wchar_t* CaptionKey, const std::wstring& Msg, UINT Flags)
{
    std::wstring Caption = GetLangString(CaptionKey);
    // Owned by the library's active window; the thread's other windows stay disabled meanwhile.
    return ShowMessageBox(GetActiveWindow(), EnsureFinalStop(Msg), Caption.c_str(), Flags);
}
} // namespace

int QuestionDlg(const std::wstring& Msg, UINT Flags) { return LangDlg(L"QuestionDlgCaption", Msg, Flags); }
int ErrorDlg(const std::wstring& Msg, UINT Flags) { return LangDlg(L"ErrorDlgCaption", Msg, Flags); }
int WarningDlg(const std::wstring& Msg, UINT Flags) { return LangDlg(L"WarningDlgCaption", Msg, Flags); }
