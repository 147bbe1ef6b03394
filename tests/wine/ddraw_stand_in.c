/* A DDraw.dll that is not DirectDraw: it loads like the system's library but lacks the
   DirectDrawCreateEx entry point, as on a system whose DirectX predates version 7. Placed
   beside the program, Windows loads it instead of the system's, so the test sees the intro's
   "library missing" path for real. The one export is there only so the DLL has an export
   table, as every real library does. */
__declspec(dllexport) int StandInVersion(void) {
  return 1;
}
