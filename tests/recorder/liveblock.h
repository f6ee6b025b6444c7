#pragma once

#include "zorecordprotocol.h"
#include "zotestwait.h"

#include <QtTest>

#include <functional>

// The recorder's live block comes and goes with every buffer: waits until a
// buffer that is wanted has been read, and keeps it in block.
inline bool waitForLiveBlock(RecordDataBlock *block,
                             const std::function<bool(const RecordDataBlock &)> &wanted = {})
{
    return ZoTestWait::until(
        [&] { return RecordDataBlock::readShared(block) && (!wanted || wanted(*block)); }, kZoWaitMs);
}
