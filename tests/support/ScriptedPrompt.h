#pragma once

#include "pairing/ApprovalPrompt.h"

#include <QStringList>
#include <vector>

// An approval prompt that a test answers: it records each question and keeps its answer for later.
class ScriptedPrompt : public ApprovalPrompt {
public:
    struct Question {
        QString message;
        QString informativeText;
        QStringList buttons;
        std::function<void(bool)> answer;
    };
    std::vector<Question> questions;

    void ask(const QString& message, const QString& informativeText, const QStringList& buttons,
             std::function<void(bool allowed)> answer) override {
        questions.push_back({message, informativeText, buttons, std::move(answer)});
    }
    void answerLast(bool allowed) { questions.back().answer(allowed); }
    void withdraw(const QString& reason) override { withdrawn.push_back(reason); }
    QStringList withdrawn; // the reasons questions were taken away for
};
