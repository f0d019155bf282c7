// Linked into every target: the set-up libFuzzer calls first, for the targets that need
// nothing more than the shared environment. A target that does define LLVMFuzzerInitialize
// itself (to add its own set-up) overrides this one.
#include "fuzz_env.h"

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzEnv::init(argc, argv);
    return 0;
}
