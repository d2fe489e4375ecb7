// main() for the windowless tests.
#include "PrivateRuntimeDir.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrivateRuntimeDir runtime;
    return RUN_ALL_TESTS();
}
