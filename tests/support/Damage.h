#pragma once

#include <QByteArray>
#include <random>
#include <string_view>

// `file` with one to three random changes: a byte replaced by or inserted from `pieces`, or a byte
// taken out. For readers that must agree with a parser on damaged input.
inline QByteArray damaged(QByteArray file, std::mt19937& random, std::string_view pieces) {
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int c = 0; c < changes; ++c) {
        const qsizetype at = static_cast<qsizetype>(random() % static_cast<uint32_t>(file.size()));
        switch (random() % 3) {
        case 0: file[at] = pieces[random() % pieces.size()]; break;
        case 1: file.remove(at, 1); break;
        default: file.insert(at, pieces[random() % pieces.size()]); break;
        }
    }
    return file;
}
