#pragma once

#include <QString>

// Decides whether this computer can encode H.264 on its graphics card.
namespace ZoCardProbe {

enum Answer { NoAnswer = 0, CudaReady = 1, AtiStreamReady = 2 };

// VORPANE_CARDPROBE_ANSWER (0, 1 or 2) forces the answer. Otherwise 1 when
// ffmpeg encodes a short test picture with h264_nvenc, else 2 when an AMD
// render node encodes it with h264_vaapi, else 0. rootDir is "/" except in
// tests; each trial encode is ended after timeoutMs.
int answer(const QString &rootDir = QStringLiteral("/"), int timeoutMs = 20000);

// The device file of the first AMD render node, or empty.
QString amdRenderNode(const QString &rootDir);

} // namespace ZoCardProbe
