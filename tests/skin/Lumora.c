/* Stand-in for the skin's plug-in: the scripts' end functions call
   Lumora::UnInitButtons, which here only returns. NSIS plug-in convention,
   unicode. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID Reserved)
{
    (void)Instance; (void)Reason; (void)Reserved;
    return TRUE;
}

__declspec(dllexport) void __cdecl UnInitButtons(HWND Parent, int StringSize, TCHAR* Variables,
                                                 void* StackTop, void* Extra)
{
    (void)Parent; (void)StringSize; (void)Variables; (void)StackTop; (void)Extra;
}
