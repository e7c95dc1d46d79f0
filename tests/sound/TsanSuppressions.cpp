// FluidSynth loads sound fonts with OpenMP; libgomp is not built for
// ThreadSanitizer, which then cannot see its synchronisation and reports races
// inside it. This hook is read only by ThreadSanitizer builds.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libgomp.so.1\n"
         "race:libgomp.so.1\n";
}
