#pragma once
// The three message dialogs of the wizard, captioned from the language file.
#include <windows.h>

#include <string>

int QuestionDlg(const std::wstring& Msg, UINT Flags);
int ErrorDlg(const std::wstring& Msg, UINT Flags);
int WarningDlg(const std::wstring& Msg, UINT Flags);
