#pragma once

#include <QByteArray>

// A loopback port that was free a moment ago.
int free_loopback_port();

// Sets an environment setting, or removes it for a null value, for the life of this object;
// the value it had comes back afterwards.
class ScopedSetting {
public:
    ScopedSetting(const char* name, const QByteArray& value);
    ~ScopedSetting();
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    const char* name_;
    QByteArray saved_;
    bool wasSet_;
};
