#pragma once

#include "present/StatusParts.h"
#include "present/StatusTexts.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <optional>

// Everything the popover shows, as plain values: built by `statusModel` from the observed state
// and tested without a display.
struct StatusModel {
    struct Header {
        Tone dot;          // failure (red) or success (green)
        StyledText title;  // 13 pt semibold
        StyledText subtitle;
    } header;

    StyledText lastWatchRequest;
    std::optional<StyledText> firewallHint;

    struct Qr {
        bool shown = false;
        QString payload;   // encoded when shown
        QString caption;
        QString toggleTitle;
        QString spoken; // the code's content in words, for a screen reader
    } qr;

    // There is a password to give a watch: the connection line and the QR code are offered.
    bool connectable = true;
    StyledText connectionLine; // selectable; empty when not connectable
    std::optional<StyledText> credentialWarning;

    StatusLibrary library;

    struct Activity {
        enum class Kind { none, transfer, summary } kind = Kind::none;
        // transfer
        StyledText cardTitle;
        StyledText transferLine;
        StyledText percent;
        std::optional<StyledText> speed;
        double progress = 0;
        // summary
        StyledText sessionLine;
        struct Row {
            QUuid id;
            StyledText title;
            StyledText detail;
        };
        std::vector<Row> rows;
        // What other apps play now, beside the watch's sync, whatever the kind.
        std::vector<StyledText> playing;
    } activity;

    struct Login {
        bool checked = false;
        bool approvalRow = false;
        QString approvalText;
        QString approvalButton;
        std::optional<StyledText> error;
    } login;

    QString refreshTitle = QCoreApplication::translate("StatusModel", "Refresh Library");
    QString moreTitle = QCoreApplication::translate("StatusModel", "More");
    QStringList moreItems = {QCoreApplication::translate("StatusModel", "Choose Library…"),
                             QCoreApplication::translate("StatusModel", "Show Library Folder"),
                             QCoreApplication::translate("StatusModel", "Setup Guide"),
                             QCoreApplication::translate("StatusModel", "Check for Updates…"),
                             QCoreApplication::translate("StatusModel", "About Orvella Vividu")};
    QString quitTitle = QCoreApplication::translate("StatusModel", "Quit");
};



StatusModel statusModel(const StatusInput& input);
