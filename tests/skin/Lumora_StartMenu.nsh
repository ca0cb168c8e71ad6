; Stand-in for the skin's start-menu page: the _LM page, settings and macros
; forward to Modern UI's own start-menu page.
!ifndef LUMORA_STARTMENU_NSH
!define LUMORA_STARTMENU_NSH

!include "MUI2.nsh"

; Moves one _LM setting to Modern UI's name of it.
!macro LUMORA_STARTMENU_FORWARD NAME
  !ifdef MUI_STARTMENUPAGE_LM_${NAME}
    !define MUI_STARTMENUPAGE_${NAME} "${MUI_STARTMENUPAGE_LM_${NAME}}"
    !undef MUI_STARTMENUPAGE_LM_${NAME}
  !endif
!macroend

!macro MUI_PAGE_STARTMENU_LM ID VAR
  !insertmacro LUMORA_STARTMENU_FORWARD NODISABLE
  !insertmacro LUMORA_STARTMENU_FORWARD DEFAULTFOLDER
  !insertmacro LUMORA_STARTMENU_FORWARD REGISTRY_ROOT
  !insertmacro LUMORA_STARTMENU_FORWARD REGISTRY_KEY
  !insertmacro LUMORA_STARTMENU_FORWARD REGISTRY_VALUENAME
  !insertmacro MUI_PAGE_STARTMENU "${ID}" "${VAR}"
!macroend

!macro MUI_STARTMENU_LM_WRITE_BEGIN ID
  !insertmacro MUI_STARTMENU_WRITE_BEGIN "${ID}"
!macroend

!macro MUI_STARTMENU_LM_WRITE_END
  !insertmacro MUI_STARTMENU_WRITE_END
!macroend

!macro MUI_STARTMENU_GETFOLDER_LM ID VAR
  !insertmacro MUI_STARTMENU_GETFOLDER "${ID}" "${VAR}"
!macroend

!endif
