/*
 * Checks a binary resource image by reading its header and walking the node tree from the root,
 * without registering anything. Each node reached below the root has its name tested against the
 * end of the data, and each file node its payload as well. The readers refuse to go past the
 * buffer, and the first failed test ends the walk with false.
 */
#include "platform/resources/RccImage.h"

#include <cstdint>
#include <vector>

namespace {

constexpr quint16 kDirectoryFlag = 0x02;

// Big-endian, put together byte by byte so that neither alignment nor the host's byte order
// matters. The 64-bit position keeps sums of 32-bit offsets from wrapping.
bool ReadU32(QByteArrayView data, qint64 at, quint32& value) {
    if (at < 0 || at + 4 > data.size())
        return false;
    const auto* p = reinterpret_cast<const uchar*>(data.data()) + at;
    value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
    return true;
}

bool ReadU16(QByteArrayView data, qint64 at, quint16& value) {
    if (at < 0 || at + 2 > data.size())
        return false;
    const auto* p = reinterpret_cast<const uchar*>(data.data()) + at;
    value = quint16((p[0] << 8) | p[1]);
    return true;
}

bool NameFits(QByteArrayView data, qint64 namesAt, quint32 nameOffset) {
    quint16 length = 0;
    const qint64 at = namesAt + qint64(nameOffset);
    // length, hash, then UTF-16 characters
    return ReadU16(data, at, length) && at + 6 + 2 * qint64(length) <= data.size();
}

// A payload is a 4-byte length and then its bytes: length 10 at position 200 needs at least 214
// bytes of data.
bool PayloadFits(QByteArrayView data, qint64 payloadAt, quint32 dataOffset) {
    quint32 length = 0;
    const qint64 at = payloadAt + qint64(dataOffset);
    return ReadU32(data, at, length) && at + 4 + qint64(length) <= data.size();
}

} // namespace

bool IsWellFormedRcc(QByteArrayView data) {
    if (data.size() < 20 || !data.startsWith("qres"))
        return false;
    quint32 version = 0, treeAt = 0, payloadAt = 0, namesAt = 0;
    if (!ReadU32(data, 4, version) || !ReadU32(data, 8, treeAt) || !ReadU32(data, 12, payloadAt) ||
        !ReadU32(data, 16, namesAt))
        return false;
    if (version < 1 || version > 3)
        return false;
    // Later formats have 8 more bytes at the end of a node. The walk reads only the first 14, so
    // it is the same for all of them.
    const qint64 nodeSize = version >= 2 ? 22 : 14;
    if (treeAt >= quint64(data.size()))
        return false;
    // An upper bound: names or payload may follow the tree, and their bytes are counted as nodes
    // here.
    const qint64 nodeCount = (data.size() - qint64(treeAt)) / nodeSize;
    if (nodeCount < 1)
        return false;

    // rcc writes the tree breadth-first: children always follow their parent, which also
    // rules out cycles in a damaged file.
    std::vector<qint64> pending{0};
    qint64 visited = 0;
    while (!pending.empty()) {
        const qint64 index = pending.back();
        pending.pop_back();
        // Damaged child ranges can overlap and queue a node repeatedly. Repeats count as visits,
        // so the walk still ends after at most nodeCount nodes.
        if (++visited > nodeCount)
            return false;
        const qint64 at = qint64(treeAt) + index * nodeSize;
        quint32 nameOffset = 0;
        quint16 flags = 0;
        if (!ReadU32(data, at, nameOffset) || !ReadU16(data, at + 4, flags))
            return false;
        if (index != 0 && !NameFits(data, namesAt, nameOffset))
            return false;
        if (flags & kDirectoryFlag) {
            quint32 childCount = 0, firstChild = 0;
            if (!ReadU32(data, at + 6, childCount) || !ReadU32(data, at + 10, firstChild))
                return false;
            if (childCount == 0)
                continue;
            // Three children starting at node 1 need at least 4 nodes. The sum is 64-bit, so huge
            // values cannot wrap into range.
            if (qint64(firstChild) <= index || qint64(firstChild) + qint64(childCount) > nodeCount)
                return false;
            for (quint32 i = 0; i < childCount; ++i)
                pending.push_back(qint64(firstChild) + i);
        } else {
            quint32 dataOffset = 0;
            if (!ReadU32(data, at + 10, dataOffset) || !PayloadFits(data, payloadAt, dataOffset))
                return false;
        }
    }
    return true;
}
