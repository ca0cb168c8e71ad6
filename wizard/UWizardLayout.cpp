// The wizard window's controls: the frame (header, page container, button
// row) and every page's controls, as layout tables at 96 dpi.
#include "UWizard.h"

#include <climits>

#include "core/Utils.h"

using namespace UWizard;

namespace {

// The welcome picture: a blue gradient with the product's mark, drawn once per window.
HBITMAP MakeSidePicture(int W, int H)
{
    // The header describes one 32-bit pixel per array element, so rows have no padding and pixel
    // (X, Y) is simply Px[Y * W + X].
    BITMAPINFO Bi{};
    Bi.bmiHeader.biSize = sizeof Bi.bmiHeader;
    Bi.bmiHeader.biWidth = W;
    // A negative height makes the bitmap top-down: row 0 is the top line. With a positive height
    // the gradient would run from the bottom up.
    Bi.bmiHeader.biHeight = -H;
    Bi.bmiHeader.biPlanes = 1;
    Bi.bmiHeader.biBitCount = 32;
    void* Bits = nullptr;
    // The section belongs to the bitmap: Bits points into its memory and is valid only while the
    // bitmap exists, so it is never freed on its own.
    HBITMAP Bmp = CreateDIBSection(nullptr, &Bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    if (!Bmp) return nullptr;
    auto* Px = static_cast<std::uint32_t*>(Bits);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            // T runs from 0 in the top row to 255 in the bottom one. The inner test keeps a
            // picture one pixel high from dividing by zero.
            const int T = Y * 255 / (H > 1 ? H - 1 : 1);
            // From top to bottom the colour goes from (16, 52, 120) to (47, 137, 247): T = 255
            // adds 31, 85 and 127 in integer division.
            const int R = 16 + T / 8, G = 52 + T / 3, B = 120 + T / 2;
            Px[Y * W + X] = static_cast<std::uint32_t>((R << 16) | (G << 8) | (B > 255 ? 255 : B));
        }
    // The direct pixel writes end before GDI first draws on the bitmap. Mixing the two would need
    // a GdiFlush between them, as GDI may batch its calls.
    HDC Dc = CreateCompatibleDC(nullptr);
    HGDIOBJ Old = SelectObject(Dc, Bmp);
    SetBkMode(Dc, TRANSPARENT);
    HPEN Pen = CreatePen(PS_SOLID, 2, RGB(120, 200, 240));
    HGDIOBJ OldPen = SelectObject(Dc, Pen);
    // The null brush leaves the circles unfilled, so the gradient shows through. It is a stock
    // object and is not deleted, unlike the pen.
    HGDIOBJ OldBrush = SelectObject(Dc, GetStockObject(NULL_BRUSH));
    // The mark is centred across the width and sits a third of the way down. For 164 by 314 this
    // gives centre (82, 104) and radius 54, with an inner circle of radius 27.
    const int Cx = W / 2, Cy = H / 3, Rad = W / 3;
    Ellipse(Dc, Cx - Rad, Cy - Rad, Cx + Rad, Cy + Rad);
    Ellipse(Dc, Cx - Rad / 2, Cy - Rad / 2, Cx + Rad / 2, Cy + Rad / 2);
    SelectObject(Dc, OldBrush);
    // The old pen goes back first, because a pen must not be deleted while a device context still
    // has it selected. The font below follows the same rule.
    SelectObject(Dc, OldPen);
    DeleteObject(Pen);
    // Only the tall picture has room for the name. The 55 by 55 header image gets the gradient and
    // circles alone.
    if (H > 100) {
        TFont F;
        F.Name = L"Tahoma";
        F.Size = 16;
        F.Bold = true;
        HFONT Font = CreateFontFrom(F);
        HGDIOBJ OldFont = SelectObject(Dc, Font);
        SetTextColor(Dc, RGB(255, 255, 255));
        // The text band starts 16 px below the outer circle and is 32 px high: for the 314 px
        // picture it covers rows 174 to 206, across the full width so that DT_CENTER lines up with
        // the circles.
        RECT R{0, Cy + Rad + 16, W, Cy + Rad + 48};
        DrawTextW(Dc, L"Lumora", -1, &R, DT_CENTER | DT_SINGLELINE);
        SelectObject(Dc, OldFont);
        DeleteObject(Font);
    }
    // The bitmap must be out of this context before the caller uses it, since a bitmap can be
    // selected into only one context at a time. The returned handle is not released here; it
    // passes to the caller.
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    return Bmp;
}

} // namespace

// The frame comes first: LayoutFrame adds the entries of Pages to NB1, and LayoutPages then uses
// those same entries as parents for its controls.
void TWizardFrm::CreateControls()
{
    LayoutFrame();
    LayoutPages();
}

// Builds the parts that stay the same from page to page and attaches the pages themselves. Which
// of these parts is visible for a given page is decided later, in UpdatePage.
void TWizardFrm::LayoutFrame()
{
    PnlMain.SetColor(clWhite);
    Panel2.SetColor(clBtnFace);
    Bevel1.Shape = TBevel::bsBottomLine;
    Bevel2.Shape = TBevel::bsTopLine;
    // The descriptions come from language strings and fixed texts; an ampersand in one is shown as
    // a character and does not underline the letter after it.
    PageDescriptionLabel.ShowAccelChar = false;
    // Each row gives a control, its parent (null for the window itself) and left, top, width and
    // height relative to that parent. Parents are listed ahead of their children. The three bands
    // stack without gaps: 58 for the header, 256 for the pages and 41 for the buttons, 355 in all.
    Layout({
        {&PnlMain, nullptr, {0, 0, 499, 58}},
        {&PageNameLabel, &PnlMain, {16, 8, 404, 16}},
        {&PageDescriptionLabel, &PnlMain, {28, 26, 392, 28}},
        {&InnerImage, &PnlMain, {436, 2, 55, 55}},
        {&Bevel1, &PnlMain, {0, 56, 499, 2}},
        {&NB1, nullptr, {0, 58, 499, 256}},
        {&Panel2, nullptr, {0, 314, 499, 41}},
        {&Bevel2, &Panel2, {0, 0, 499, 2}},
        {&AtrasBtn, &Panel2, {245, 9, 75, 25}},
        {&SiguienteBtn, &Panel2, {320, 9, 75, 25}},
        {&CancelarBtn, &Panel2, {411, 9, 75, 25}},
    });
    // The wizard opens on the welcome page, which has no header. UpdatePage shows the panel again
    // for the pages between the first and the last.
    PnlMain.Hide();
    // The position in this list is the page's index, so the order has to match the pg constants
    // used to index Pages. A new page needs its name at the same place as its constant, and
    // PageCount must grow with it.
    static const wchar_t* const Names[PageCount] = {L"Welcome",  L"ConvertType", L"AppInfo",    L"InstOptions",
                                                    L"Directorio", L"Archivos",   L"MenuInicio", L"PostExec",
                                                    L"UninstOptions", L"Graphics", L"Finish"};
    for (int I = 0; I < PageCount; ++I) NB1.AddPage(Pages[I], Names[I]);
    // The header image reuses the welcome picture's drawing at 55 by 55, the size its row in the
    // table above gives it.
    InnerImage.SetBitmap(MakeSidePicture(55, 55));
    SiguienteBtn.SetDefault(true);
    // The handlers capture the form by plain pointer, so it must outlive every click that can
    // reach them.
    SiguienteBtn.OnClick = [this](TObject* S) { SiguienteBtnClick(S); };
    AtrasBtn.OnClick = [this](TObject* S) { AtrasBtnClick(S); };
    CancelarBtn.SetCancel(true);
    // Cancel has no click handler here; it closes the wizard through its modal result alone.
    CancelarBtn.ModalResult = mrCancel;
}

// Fills each page in index order. Coordinates in the tables are relative to the page or group box
// named as parent, so moving a group moves its contents too.
void TWizardFrm::LayoutPages()
{
    TPage* P = Pages;
    const TColor Red = RGB(255, 0, 0);

    // Page 0: Welcome (the page fills the window's height).
    Layout({
        {&WelcomeImage, &P[pgWelcome], {0, 0, 164, 314}},
        {&WelcomeLabel1, &P[pgWelcome], {176, 12, 312, 44}},
        {&WelcomeLabel2, &P[pgWelcome], {176, 66, 312, 80}},
        {&WelcomeLabel3, &P[pgWelcome], {176, 150, 312, 54}},
        {&WelcomeLabel4, &P[pgWelcome], {176, 210, 312, 28}},
        {&WelcomeLabel5, &P[pgWelcome], {176, 244, 312, 66}},
    });
    WelcomeImage.SetBitmap(MakeSidePicture(164, 314));
    // A copy of the form's font, so the typeface and everything but size and weight stay the same.
    // It is used again for the title on the Finish page.
    TFont Big = Font;
    Big.Size = 12;
    Big.Bold = true;
    WelcomeLabel1.SetFont(Big);
    TFont Bold = Font;
    Bold.Bold = true;
    WelcomeLabel5.SetFont(Bold);

    // Page 1: ConvertType. Fixed English texts.
    StaticTextNotOpen.ShowAccelChar = false;
    StaticTextNote.ShowAccelChar = false;
    // Two boxes, one for each way to start: converting a script or writing a new one. The run of
    // 26 spaces in the first notice sets its last sentence apart without a line break.
    Layout({
        {&GroupBoxOpen, &P[pgConvertType], {16, 4, 467, 128},
         L"Convert existing script - your previously created regular installer will be conveted "},
        {&RadioButtonOpen, &GroupBoxOpen, {12, 20, 200, 17}, L"&Open file"},
        {&EditOpenFile, &GroupBoxOpen, {12, 42, 443, 21}},
        {&StaticTextNotOpen, &GroupBoxOpen, {12, 68, 443, 56},
         L"Notice: option 'Open file' will convert script of your existing installer into skinned Lumora Powered "
         L"Installer. Special features in your script may need to be tuned manually." +
             std::wstring(26, L' ') +
             L"If script file you select is opened in an IDE or editor you may need to reload it when Wizard is "
             L"finished."},
        {&GroupBoxNew, &P[pgConvertType], {16, 140, 467, 100}, L"Create new installer (Lumora Powered Installer) "},
        {&RadioButtonNew, &GroupBoxNew, {12, 20, 250, 17}, L"&Create new script file"},
        {&StaticTextNote, &GroupBoxNew, {12, 44, 443, 44},
         L"Notice: option 'Create new script file' will create new installer with all features from Lumora "
         L"package - like background, skinned buttons, ...) without any problems. "},
    });
    GroupBoxOpen.SetHint(L"This option is suitable when you have a working script for your installer and you wish "
                         L"to enhance it (to skin it with Lumora). ");
    RadioButtonOpen.SetHint(L"Open file - use this option to convert any existing script (any NSIS script which is "
                            L"based on MUI or MUI2) ");
    EditOpenFile.SetHint(L"Open file - use this option to convert an existing script (a NSIS script which is based "
                         L"on MUI2) ");
    EditOpenFile.HelpKeyword = L"Drag a .nsi file here to convert it";
    // The keyword doubles as the grey prompt shown while the field is empty, so the two texts
    // cannot drift apart.
    EditOpenFile.SetCueBanner(EditOpenFile.HelpKeyword);
    GroupBoxNew.SetHint(L"If you select this options Wizard offers you many options - how your new installer will "
                        L"look, which files it will contain and many other features. ");
    RadioButtonNew.SetHint(L"Create new script file - use this option to create new script from scratch. ");
    StaticTextNotOpen.SetTextColor(Red);
    StaticTextNote.SetTextColor(Red);
    // Both notices start hidden, although they already have their text and colour.
    StaticTextNotOpen.Hide();
    StaticTextNote.Hide();
    // The flag is read at each click, so setting it silences the button without replacing the
    // handler. UpdatePage calls RadioButtonOpenClick directly and is not held back by it.
    RadioButtonOpen.OnClick = [this](TObject* S) {
        if (!FOpenClickDetached) RadioButtonOpenClick(S);
    };
    RadioButtonNew.OnClick = [this](TObject* S) { RadioButtonNewClick(S); };

    // Page 2: AppInfo.
    Layout({
        {&Label1, &P[pgAppInfo], {24, 20, 150, 13}},
        {&NombreEdt, &P[pgAppInfo], {180, 16, 290, 21}},
        {&Label2, &P[pgAppInfo], {24, 50, 150, 13}},
        {&VersionEdt, &P[pgAppInfo], {180, 46, 290, 21}},
        {&Label3, &P[pgAppInfo], {24, 80, 150, 13}},
        {&PublisherEdt, &P[pgAppInfo], {180, 76, 290, 21}},
        {&Label4, &P[pgAppInfo], {24, 110, 150, 13}},
        {&WebEdt, &P[pgAppInfo], {180, 106, 290, 21}},
        {&GroupBoxLM_UID, &P[pgAppInfo], {16, 150, 467, 58}, L"Lumora Project Unique Identifier (LMP_UID): "},
        {&EditLM_UID, &GroupBoxLM_UID, {12, 22, 443, 21}},
    });
    // The identifier is filled in by code, as ProjectSettings does for a converted script; the
    // user can select and copy it but not type over it.
    EditLM_UID.SetReadOnly(true);
    // The clSystem bit marks the value as a system colour index and not as an RGB value. The
    // background then follows the user's colour scheme.
    EditLM_UID.SetColor(clSystem | COLOR_INACTIVEBORDER);
    // The name has its own handler because it also feeds the default install folder. It still ends
    // in VersionEdtChange, which the other three fields call directly.
    NombreEdt.OnChange = [this](TObject* S) { NombreEdtChange(S); };
    for (TEdit* E : {&VersionEdt, &PublisherEdt, &WebEdt}) E->OnChange = [this](TObject* S) { VersionEdtChange(S); };

    // Page 3: InstOptions.
    GuiEdt.DropDownList = true;
    // Set before Layout, like the list's options below, because Windows fixes a combo box's
    // drop-down style when its window is created. As a drop-down list it accepts only its own
    // items.
    CompressEdt.DropDownList = true;
    LangList.CheckBoxes = true;
    LangList.ShowColumnHeaders = false;
    // The browse buttons share the top and height of the field they serve and start 4 px after it:
    // 150 + 292 + 4 = 446.
    Layout({
        {&Label10, &P[pgInstOptions], {24, 14, 120, 13}},
        {&InstIconEdt, &P[pgInstOptions], {150, 10, 292, 21}},
        {&Button1, &P[pgInstOptions], {446, 10, 24, 21}, L"..."},
        {&Label12, &P[pgInstOptions], {24, 42, 120, 13}},
        {&ExeEdt, &P[pgInstOptions], {150, 38, 292, 21}},
        {&Button3, &P[pgInstOptions], {446, 38, 24, 21}, L"..."},
        {&Label5, &P[pgInstOptions], {24, 70, 120, 13}},
        {&LangList, &P[pgInstOptions], {150, 66, 320, 112}},
        {&Label15, &P[pgInstOptions], {24, 190, 120, 13}},
        {&GuiEdt, &P[pgInstOptions], {150, 186, 160, 21}},
        {&Label13, &P[pgInstOptions], {24, 220, 120, 13}},
        {&CompressEdt, &P[pgInstOptions], {150, 216, 160, 21}},
    });
    // A report list shows its items in columns, so one is needed even with the headers hidden. At
    // 296 of the list's 320 px it leaves room for the border and a vertical scroll bar.
    LangList.AddColumn(L"", 296);

    // Page 4: Directorio.
    Layout({
        {&GroupBox2, &P[pgDirectorio], {16, 4, 467, 72}},
        {&DirEdt, &GroupBox2, {12, 20, 443, 21}},
        {&DirChk, &GroupBox2, {12, 48, 443, 17}},
        {&GroupBox1, &P[pgDirectorio], {16, 82, 467, 168}},
        {&LicFileEdt, &GroupBox1, {12, 20, 415, 21}},
        {&ExaminarLicBtn, &GroupBox1, {431, 20, 24, 21}, L"..."},
        {&LicenseForceSelectionBtns, &GroupBox1, {12, 50, 443, 108}},
        {&LicenseForceSelectionBtns1, &LicenseForceSelectionBtns, {12, 22, 200, 17}},
        {&LicenseForceSelectionBtns2, &LicenseForceSelectionBtns, {12, 46, 200, 17}},
        {&LicenseForceSelectionBtns3, &LicenseForceSelectionBtns, {12, 70, 200, 17}},
        {&CheckBoxPrintLicense, &LicenseForceSelectionBtns, {220, 22, 215, 17}, L"Add Print button to License page"},
        {&CheckBoxSaveLicense, &LicenseForceSelectionBtns, {220, 46, 215, 17}, L"Add Save button to License page"},
    });
    // The empty first item is a placeholder: UpdatePage replaces item 0 with the default folder
    // built from the program's name. The other items must stay behind it.
    DirEdt.SetItems({L"", L"$PROGRAMFILES", L"$TEMP", L"$DESKTOP", L"$SYSDIR", L"$EXEDIR", L"$WINDIR", L"$STARTMENU",
                     L"$SMPROGRAMS", L"$QUICKLAUNCH"});
    DirChk.SetChecked(true);
    // The handler sets the box's Tag to 1, which stops UpdatePage from overwriting the folder with
    // the default. A Tag of 0 means the user has not touched the text.
    DirEdt.OnChange = [this](TObject* S) { SetTag(S); };
    LicFileEdt.OnChange = [this](TObject* S) { LicFileEdtChange(S); };

    // Page 5: Archivos.
    GrupoLst.ShowColumnHeaders = false;
    FileLst.ColumnClick = false;
    // An edit control cannot be switched to multiline after its window exists, so this precedes
    // Layout.
    ComentGrp.Multiline = true;
    Layout({
        {&GroupBox5, &P[pgArchivos], {16, 2, 465, 217}},
        {&TBToolbar2, &GroupBox5, {8, 14, 137, 26}},
        {&GrupoLst, &GroupBox5, {8, 42, 137, 105}},
        {&LabelDescription, &GroupBox5, {8, 151, 137, 13}},
        {&ComentGrp, &GroupBox5, {8, 166, 137, 41}},
        {&TBToolbar3, &GroupBox5, {152, 14, 305, 26}},
        {&FileLst, &GroupBox5, {152, 42, 305, 169}},
        {&CmpChk, &P[pgArchivos], {16, 226, 465, 17}},
    });
    // As with the language list, 24 px of the 137 px width stay free for the border and a scroll
    // bar.
    GrupoLst.AddColumn(L"", 113);
    FileLst.AddColumn(L"", 200);
    FileLst.AddColumn(L"", 100);
    CmpChk.SetChecked(true);
    // The description is typed as one line: no scroll bars in its small box.
    ShowScrollBar(ComentGrp.Handle(), SB_BOTH, FALSE);

    // Page 6: MenuInicio.
    TBToolbar1.ShowCaptions = true;
    // Headers stay visible here but do not react to clicks, so they offer no sorting.
    IconLst.ColumnClick = false;
    Layout({
        {&GroupBox3, &P[pgMenuInicio], {16, 4, 465, 56}},
        {&GrupoEdt, &GroupBox3, {12, 22, 441, 21}},
        {&InicioChk, &P[pgMenuInicio], {16, 66, 465, 17}},
        {&WebIconChk, &P[pgMenuInicio], {16, 86, 465, 17}},
        {&UninstIconChk, &P[pgMenuInicio], {16, 106, 465, 17}},
        {&TBToolbar1, &P[pgMenuInicio], {16, 130, 449, 25}},
        {&IconLst, &P[pgMenuInicio], {16, 158, 449, 89}},
    });
    // The first column holds the shortcut's path and the second its target, in the order in which
    // DefaultShortcuts adds them.
    IconLst.AddColumn(L"", 200);
    IconLst.AddColumn(L"", 200);
    // Checked from the start, but UpdatePage enables the box only when a web address has been
    // entered on the AppInfo page.
    WebIconChk.SetChecked(true);
    UninstIconChk.SetChecked(true);

    // Page 7: PostExec.
    Layout({
        {&Label6, &P[pgPostExec], {24, 24, 100, 13}},
        {&ProgramaEdt, &P[pgPostExec], {130, 20, 340, 21}},
        {&Label7, &P[pgPostExec], {24, 56, 100, 13}},
        {&ParamsEdt, &P[pgPostExec], {130, 52, 340, 21}},
        {&Label8, &P[pgPostExec], {24, 88, 100, 13}},
        {&LeameEdt, &P[pgPostExec], {130, 84, 340, 21}},
    });
    // The same mark as for the install folder: once the user picks or types a program, UpdatePage
    // no longer puts the first .exe of the list in its place.
    ProgramaEdt.OnChange = [this](TObject* S) { SetTag(S); };

    // Page 8: UninstOptions. UseUninstChk and CheckBoxUseSplash sit on their group's frame.
    SpinEdit1.MinValue = INT_MIN + 1; // no limits
    SpinEdit1.MaxValue = INT_MAX;
    SpinEdit1.Increment = 100;
    // GroupBox4 and GroupBoxLM_UIDConvert cover the same area, both ending at 76, and UpdatePage
    // shows one or the other. UseUninstChk is a child of the page and not of GroupBox4, so it must
    // be shown and hidden separately. The blanks inside the splash time label leave room for
    // SpinEdit1, which lies over them from x = 100 to 190.
    Layout({
        {&GroupBox4, &P[pgUninstOptions], {16, 10, 467, 66}},
        {&Label20, &GroupBox4, {12, 30, 112, 13}},
        {&UninstIconEdt, &GroupBox4, {126, 26, 301, 21}},
        {&BUIBtn, &GroupBox4, {431, 26, 24, 21}, L"..."},
        {&UseUninstChk, &P[pgUninstOptions], {24, 9, 120, 17}},
        {&GroupBoxLM_UIDConvert, &P[pgUninstOptions], {16, 4, 467, 72},
         L"Lumora Project Unique Identifier (LMP_UID): "},
        {&LabelLM_UIDConvert, &GroupBoxLM_UIDConvert, {12, 18, 443, 13},
         L"Built from the defines of the script; the converted script carries it."},
        {&EditLM_UIDConvert, &GroupBoxLM_UIDConvert, {12, 38, 443, 21}},
        {&GroupBoxSplash, &P[pgUninstOptions], {16, 86, 467, 80}},
        {&Label11, &GroupBoxSplash, {12, 28, 104, 13}, L"Splash picture:"},
        {&EditSplashBitmap, &GroupBoxSplash, {118, 24, 309, 21}},
        {&ButtonSplashBitmap, &GroupBoxSplash, {431, 24, 24, 21}, L"..."},
        {&LabelSplashBitmapTime, &GroupBoxSplash, {12, 55, 443, 13},
         L"Show splash for:                                             (miliseconds)"},
        {&SpinEdit1, &GroupBoxSplash, {100, 51, 90, 21}},
        {&CheckBoxUseSplash, &P[pgUninstOptions], {24, 85, 110, 17}, L"Use splash image "},
        {&GroupBoxOtherLMSettings, &P[pgUninstOptions], {16, 176, 467, 56}, L"Other settings for Lumora: "},
        {&CheckBoxRtlLanguages, &GroupBoxOtherLMSettings, {12, 24, 443, 17},
         L"Add support for RTL languages (Note that some RTL languages require Unicode NSIS.)"},
    });
    UseUninstChk.SetChecked(true);
    // Attached after the box is checked, so setting the starting state cannot run the handler.
    UseUninstChk.OnClick = [this](TObject* S) { UseUninstChkClick(S); };
    EditLM_UIDConvert.SetReadOnly(true);
    EditLM_UIDConvert.SetColor(clSystem | COLOR_INACTIVEBORDER);
    // The identifier box belongs to conversion only; ProjectSettings brings it up when an existing
    // script was opened.
    GroupBoxLM_UIDConvert.Hide();
    const std::wstring SplashHint = L"Use splash image which is used for splash bitmap (shown when installer starts). ";
    CheckBoxUseSplash.SetHint(SplashHint);
    GroupBoxSplash.SetHint(SplashHint);
    EditSplashBitmap.SetHint(L"Picture shown at installer start. It is a bitmap image (.bmp) with arbitrary size. "
                             L"Recommended format is 24bit file, but this is not necessary. ");
    SpinEdit1.SetHint(L"This symbol sets how long the picture defined with LUMORA_SPLASH_BITMAP will be shown. Time "
                      L"is in miliseconds. ");
    // The value is in milliseconds, so the splash shows for five seconds by default, and one step
    // of the arrows changes it by a tenth of a second.
    SpinEdit1.SetValue(5000);
    // The splash fields start disabled to agree with CheckBoxUseSplash, which is not checked here.
    // The list's type is spelled out because pointers to different control classes give the
    // compiler no common type to deduce.
    for (TControl* C : std::initializer_list<TControl*>{&Label11, &EditSplashBitmap, &ButtonSplashBitmap,
                                                        &LabelSplashBitmapTime, &SpinEdit1})
        C->SetEnabled(false);
    EditSplashBitmap.SetColor(clBtnFace);
    GroupBoxOtherLMSettings.SetHint(L"Add support for RTL languages which is used for definition of RTL image. ");
    CheckBoxRtlLanguages.SetHint(L"If checked, RTL version of background images is automatically generated. ");

    // Page 9: Graphics. Fixed English texts.
    struct TColorRow {
        TLabel& Label;
        TEdit& Edit;
        TPanel& Shape;
        TButton& Button;
    };
    // The starting colour texts must agree with the swatches coloured in the loop below: white for
    // texts and headers, black for the four button states.
    Layout({
        {&GroupBoxGraphics, &P[pgGraphics], {8, 2, 483, 250}, L"Graphic settings for Lumora:  "},
        {&LabelGraphicsBackground, &GroupBoxGraphics, {12, 24, 110, 13}, L"Background picture:"},
        {&EditBackground, &GroupBoxGraphics, {124, 20, 317, 21}},
        {&ButtonGraphicsBackground, &GroupBoxGraphics, {445, 20, 26, 21}, L"..."},
        {&LabelGraphicsTextColor, &GroupBoxGraphics, {12, 54, 110, 13}, L"Texts color:"},
        {&EditTextColor, &GroupBoxGraphics, {124, 50, 80, 21}, L"0xFFFFFF"},
        {&ShapeTextsColor, &GroupBoxGraphics, {208, 50, 21, 21}},
        {&ButtonGraphicsTextColor, &GroupBoxGraphics, {233, 50, 26, 21}, L"..."},
        {&LabelGraphicsHeadersColor, &GroupBoxGraphics, {12, 82, 110, 13}, L"Headers color:"},
        {&EditHeadersColor, &GroupBoxGraphics, {124, 78, 80, 21}, L"0xFFFFFF"},
        {&ShapeHeadersColor, &GroupBoxGraphics, {208, 78, 21, 21}},
        {&ButtonGraphicsHeadersColor, &GroupBoxGraphics, {233, 78, 26, 21}, L"..."},
        {&GroupBoxGraphicsButtons, &GroupBoxGraphics, {8, 110, 467, 118},
         L"Graphic settings for buttons - picture and text colors: "},
        {&LabelGraphicsButtons, &GroupBoxGraphicsButtons, {12, 26, 100, 13}, L"Buttons picture:"},
        {&EditButtonsPicture, &GroupBoxGraphicsButtons, {116, 22, 309, 21}},
        {&ButtonButtonsPicture, &GroupBoxGraphicsButtons, {429, 22, 26, 21}, L"..."},
        {&Label14, &GroupBoxGraphicsButtons, {12, 56, 86, 13}, L"Normal color:"},
        {&EditButtonsTextColor, &GroupBoxGraphicsButtons, {100, 52, 70, 21}, L"0x000000"},
        {&ShapeButtonsText, &GroupBoxGraphicsButtons, {174, 52, 21, 21}},
        {&ButtonButtonsTextColor, &GroupBoxGraphicsButtons, {199, 52, 26, 21}, L"..."},
        {&Label21, &GroupBoxGraphicsButtons, {240, 56, 84, 13}, L"Focused color:"},
        {&EditButtonsFocusedColor, &GroupBoxGraphicsButtons, {326, 52, 70, 21}, L"0x000000"},
        {&ShapeButtonsFocused, &GroupBoxGraphicsButtons, {400, 52, 21, 21}},
        {&ButtonButtonsFocusedColor, &GroupBoxGraphicsButtons, {425, 52, 26, 21}, L"..."},
        {&Label18, &GroupBoxGraphicsButtons, {12, 86, 86, 13}, L"Pressed color:"},
        {&EditButtonsDownColor, &GroupBoxGraphicsButtons, {100, 82, 70, 21}, L"0x000000"},
        {&ShapeButtonsDown, &GroupBoxGraphicsButtons, {174, 82, 21, 21}},
        {&ButtonButtonsDownColor, &GroupBoxGraphicsButtons, {199, 82, 26, 21}, L"..."},
        {&Label22, &GroupBoxGraphicsButtons, {240, 86, 84, 13}, L"Disabled color:"},
        {&EditButtonsDisabledColor, &GroupBoxGraphicsButtons, {326, 82, 70, 21}, L"0x000000"},
        {&ShapeButtonsDisabled, &GroupBoxGraphicsButtons, {400, 82, 21, 21}},
        {&ButtonButtonsDisabledColor, &GroupBoxGraphicsButtons, {425, 82, 26, 21}, L"..."},
    });
    GroupBoxGraphics.SetHint(L"This is new page added to the wizard. It contains core items for proper skinning of "
                             L"NSIS installer. This is the most important page for Lumora Wizard. ");
    EditBackground.SetHint(L"Background picture for installer. Picture should be 690 (width) x 496 (height) px");
    EditButtonsPicture.SetHint(L"Required format: .bmp file with 4 image states (normal, focused, pressed, disabled) "
                               L"should be 83x26 px, together 83 x 104 px.");
    GroupBoxGraphicsButtons.SetHint(L"Graphic settings for buttons - picture and text colors");
    for (TButton* B : {&ButtonGraphicsBackground, &ButtonButtonsPicture})
        B->SetHint(L"Click this button to select picture from file");
    const std::wstring PickHint = L"You can type color manually as 0xRRGGBB or click button Browse  to select desired "
                                  L"color from color selection dialog. ";
    // The order matters twice: EditHints and ShapeHints are matched to these rows by index, and
    // the loop treats the first two rows as the white ones. A new row needs an entry at the same
    // place in both hint lists.
    const TColorRow Rows[] = {
        {LabelGraphicsTextColor, EditTextColor, ShapeTextsColor, ButtonGraphicsTextColor},
        {LabelGraphicsHeadersColor, EditHeadersColor, ShapeHeadersColor, ButtonGraphicsHeadersColor},
        {Label14, EditButtonsTextColor, ShapeButtonsText, ButtonButtonsTextColor},
        {Label21, EditButtonsFocusedColor, ShapeButtonsFocused, ButtonButtonsFocusedColor},
        {Label18, EditButtonsDownColor, ShapeButtonsDown, ButtonButtonsDownColor},
        {Label22, EditButtonsDisabledColor, ShapeButtonsDisabled, ButtonButtonsDisabledColor},
    };
    const wchar_t* const EditHints[] = {
        L"Color of all labels in installer. This color is defined as in common graphic programs or CSS colors. Its "
        L"format is 0xRRGGBB ",
        L"Color of all header texts in installer. This color is defined as in common graphic programs or CSS colors. "
        L"Its format is 0xRRGGBB ",
        L"Color of all button texts in installer. This color is defined as in common graphic programs or CSS colors. "
        L"Its format is 0xRRGGBB ",
        L"Color of all buttons texts in installer and it is applied to buttons when they are focused. ",
        L"Color of all buttons texts in installer and it is applied to buttons when they are pressed down. ",
        L"Color of all buttons texts in installer and it is applied to buttons when they are disabled. ",
    };
    // The last three swatches share the hints of their edit fields; the first three have shorter
    // ones without the note on the colour format.
    const wchar_t* const ShapeHints[] = {L"Color of all labels in installer. ",
                                         L"Color of all header texts in installer.",
                                         L"Color of all button texts in installer.", EditHints[3], EditHints[4],
                                         EditHints[5]};
    for (size_t I = 0; I < std::size(Rows); ++I) {
        Rows[I].Edit.SetHint(EditHints[I]);
        Rows[I].Shape.SetHint(ShapeHints[I]);
        Rows[I].Button.SetHint(PickHint);
        Rows[I].Shape.BevelOuter = TPanel::bvLowered;
        // Rows 0 and 1 are the label and header colours, which start as 0xFFFFFF; rows 2 to 5 are
        // the button colours, which start as 0x000000.
        Rows[I].Shape.SetColor(I < 2 ? clWhite : clBlack);
    }

    // Page 10: Finish.
    Layout({
        {&FinishedImage, &P[pgFinish], {0, 0, 164, 314}},
        {&Label16, &P[pgFinish], {176, 12, 312, 44}},
        {&Label9, &P[pgFinish], {176, 66, 312, 28}},
        {&Label17, &P[pgFinish], {176, 100, 312, 28}},
        {&SaveChk, &P[pgFinish], {176, 160, 312, 17}},
        {&RelativeChk, &P[pgFinish], {176, 184, 312, 17}},
        {&CompChk, &P[pgFinish], {176, 208, 312, 17}},
    });
    Label16.SetFont(Big);
    SaveChk.SetChecked(true);
    SaveChk.SetEnabled(false);
    RelativeChk.SetChecked(true);
    CompChk.SetChecked(true);
    // Attached last, so the starting states set above cannot trigger the saving and restoring that
    // the handler does.
    SaveChk.OnClick = [this](TObject* S) { SaveChkClick(S); };

    // No written line can pass makensis's length: every typed field takes at
    // most what an installer string holds at run time.
    for (const auto& F : TypedFields()) {
        // A field is either an edit or a combo box, and the casts find out which. A field of
        // another type would pass through without a limit. DefaultInstallDir cuts its text to the
        // same MaxFieldLength.
        if (auto* E = dynamic_cast<TEdit*>(F.Field)) E->SetMaxLength(MaxFieldLength);
        else if (auto* C = dynamic_cast<TComboBox*>(F.Field)) C->SetMaxLength(MaxFieldLength);
    }

    // The actions for files, groups and links are registered with the form one by one; a new
    // action has to be added to this list as well.
    for (TAction* A : {&AgregarArchivoCmd, &AddDirTreeCmd, &EditarArchivoCmd, &EliminarArchivoCmd, &NuevoGrupoCmd,
                       &EliminarGrupoCmd, &EditarGrupoCmd, &AgregarLinkCmd, &EliminarLinkCmd, &EditLinkCmd})
        AddAction(*A);
}
