// Leaves the recorder's control block behind the way a crashed vorpane does:
// creates it, writes Stop into it, takes its lock and waits to be killed.
#include "zonamedblock.h"
#include "zorecordprotocol.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ZoNamedBlock block(QString::fromLatin1(RecordControlBlock::key));
    if (!block.create(RecordControlBlock::size))
        return 1;
    RecordControlBlock stop;
    stop.command = RecorderCommand::Stop;
    const QByteArray bytes = stop.serialize();
    block.lock();
    std::memcpy(block.data(), bytes.constData(), size_t(bytes.size()));
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
