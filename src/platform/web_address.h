#pragma once

#include <QString>

// Whether `url` is an http or https address with a host: only those go to the browser.
bool is_web_address(const QString& url);
