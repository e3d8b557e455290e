#pragma once

#include "rendering/recording_paint_device.h"

#include <QPainter>

#include <algorithm>
#include <functional>
#include <vector>

namespace veltrion::test {

// What `paint` draws on a recording device, in order, without the records
// of clip changes (the drawn records still carry their clip).
inline std::vector<RecordedOperation> recordedDrawing(const std::function<void(QPainter&)>& paint) {
    RecordingPaintDevice device;
    {
        QPainter painter(&device);
        paint(painter);
    }
    std::vector<RecordedOperation> drawn;
    for (const RecordedOperation& op : device.operations()) {
        if (op.kind != RecordedOperation::Kind::clip) drawn.push_back(op);
    }
    return drawn;
}

inline std::vector<RecordedOperation> ofKind(const std::vector<RecordedOperation>& operations,
                                             RecordedOperation::Kind kind) {
    std::vector<RecordedOperation> result;
    std::copy_if(operations.begin(), operations.end(), std::back_inserter(result),
                 [&](const RecordedOperation& op) { return op.kind == kind; });
    return result;
}

}  // namespace veltrion::test
