// Loaded by the library-loading tests.
#if defined(_WIN32)
#define WB_TEST_EXPORT __declspec(dllexport)
#else
#define WB_TEST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" WB_TEST_EXPORT int wbTestAnswer() { return 42; }
