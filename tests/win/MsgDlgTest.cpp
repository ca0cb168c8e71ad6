#include "win/MsgDlg.h"
#include "core/Utils.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

TEST(MessageDialogs, CaptionFromTheLanguageFileAndAFinalStop)
{
    SetLanguageFile(WinPath(std::string(LUMORA_SOURCE_DIR) + "/resources/English.lng"));
    TScriptedSeams S({IDNO, IDOK, IDOK});
    EXPECT_EQ(QuestionDlg(L"Really quit", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ErrorDlg(L"It broke!", MB_OK | MB_ICONERROR), IDOK);
    WarningDlg(L"Careful?", MB_OK);
    ASSERT_EQ(S.Boxes.size(), 3u);
    EXPECT_EQ(S.Boxes[0].Caption, L"Confirmation");
    EXPECT_EQ(S.Boxes[0].Text, L"Really quit.");
    EXPECT_EQ(S.Boxes[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION)) << "flags as given";
    EXPECT_EQ(S.Boxes[1].Caption, L"Error");
    EXPECT_EQ(S.Boxes[1].Text, L"It broke!");
    EXPECT_EQ(S.Boxes[2].Caption, L"Warning");
    EXPECT_EQ(S.Boxes[2].Text, L"Careful?");
    ReleaseLanguageFile();
}
