; Stand-in for the skin's function library, for compiling written scripts in
; the tests. It defines every name the scripts use, with the arguments they
; pass, and draws nothing.
!ifndef LUMORA_FUNCTIONS_NSH
!define LUMORA_FUNCTIONS_NSH

!include "WinMessages.nsh"

; "${LumoraChangeUI}" stands among the page definitions, before "XPStyle on".
; Each block a script gets of the skin says so in the compiler's output, at
; any verbosity, so that the tests count what each build compiled.
!macro LUMORA_CHANGE_UI
  !define /ifndef LUMORA_UI_CHANGED
  !verbose push
  !verbose 4
  !echo "Lumora stand-in: UI changed"
  !verbose pop
!macroend
!define LumoraChangeUI "!insertmacro LUMORA_CHANGE_UI"

; "${LumoraInitInstallPage}" opens Section00 and the Uninstall section.
!macro LUMORA_INIT_INSTALL_PAGE
  !verbose push
  !verbose 4
  !ifdef __UNINSTALL__
    !echo "Lumora stand-in: uninstall page initialised"
  !else
    !echo "Lumora stand-in: install page initialised"
  !endif
  !verbose pop
  SetDetailsPrint lastused
  ; Keeps the licence-leave function referenced, so that a script that treats
  ; warnings as errors compiles without using it.
  !ifndef __UNINSTALL__
    Push $0
    GetFunctionAddress $0 LumoraRedrawLicenseLeave
    Pop $0
  !endif
!macroend
!define LumoraInitInstallPage "!insertmacro LUMORA_INIT_INSTALL_PAGE"

; Page show functions.
Function LumoraRedraw
FunctionEnd

Function un.LumoraRedraw
FunctionEnd

Function LumoraRedrawLicenseLeave
FunctionEnd

; Component descriptions: the script's own lines find the description item
; into $R0 right after the BEGIN macro.
!macro LUMORA_FUNCTION_DESCRIPTION_BEGIN
  Function .onMouseOverSection
!macroend

!macro LUMORA_DESCRIPTION_TEXT VAR TEXT
  StrCmp $0 "${VAR}" 0 +2
    SendMessage $R0 ${WM_SETTEXT} 0 "STR:${TEXT}"
!macroend

!macro LUMORA_FUNCTION_DESCRIPTION_END
  FunctionEnd
!macroend

; nsDialogs controls of converted scripts: "${LumoraRedrawCheckBox} $Var".
!macro LUMORA_REDRAW_CONTROL HWND
  ShowWindow ${HWND} ${SW_SHOW}
!macroend
!define LumoraRedrawCheckBox "!insertmacro LUMORA_REDRAW_CONTROL"
!define LumoraRedrawRadioButton "!insertmacro LUMORA_REDRAW_CONTROL"
!define LumoraRedrawLabel "!insertmacro LUMORA_REDRAW_CONTROL"

; "${LumoraRedrawnsDialogsPage}" before each nsDialogs::Show.
!macro LUMORA_REDRAW_NSDIALOGS_PAGE
!macroend
!define LumoraRedrawnsDialogsPage "!insertmacro LUMORA_REDRAW_NSDIALOGS_PAGE"

!endif
