#pragma once

#include <memory>

// Begins and ends an assertion that keeps the computer from suspending on its own while idle.
class SleepAssertionProvider {
public:
    // Stands for one held assertion; only the provider that made it knows what is inside.
    using Token = std::shared_ptr<void>;

    virtual ~SleepAssertionProvider() = default;
    virtual Token beginAssertion() = 0;
    virtual void endAssertion(const Token& token) = 0;
};
