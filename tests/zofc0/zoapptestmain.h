#pragma once

#include "zoapplication.h"
#include "zotestenv.h"

// ZO_TEST_MAIN with the framework's own application object.
#define ZO_TEST_MAIN_ZOAPP(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        ZoTestEnv zoTestEnv; \
        ZoApplication app(QString(), argc, argv); \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    }
