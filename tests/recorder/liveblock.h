#pragma once

#include "zorecordprotocol.h"
#include "zotestwait.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

// The recorder's live block comes and goes with every buffer: waits until a
// buffer that is wanted has been read, and keeps it in block.
inline bool waitForLiveBlock(RecordDataBlock *block,
                             const std::function<bool(const RecordDataBlock &)> &wanted = {})
{
    QElapsedTimer waited;
    waited.start();
    while (!(RecordDataBlock::readShared(block) && (!wanted || wanted(*block)))) {
        if (waited.elapsed() > kZoWaitMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
