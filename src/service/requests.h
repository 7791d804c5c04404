#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Every request the windows make of the service.
enum class Request {
    listbox4,
    time,
    member_check2,
    member_check,
    member_join,
    formmail,
    member_pass,
    member_a,
    member_b,
    member_c,
    member_z,
    point_a,
    tovix_aacc,
    tovix_ccaa,
    member_zz,
    tovix_zz,
    bank_a,
    bank_send,
    bank_get,
    db_create,
    shoe_new,
    shoe_cut,
    coup_deal,
    shoe_state,
    shoe_reveal,
    recharge
};

// Which address a request is built on: `home_url` (files at the service's root) or `myurl`
// (the scripts).
enum class RequestBase { home, script };

// One request of the catalogue: its base, its path and its query keys in order.
struct RequestForm {
    RequestBase base;
    QString path;
    QStringList keys;
};
const RequestForm& requestForm(Request request);
// The address `request` is built on, of the two the windows hold.
const QString& requestBase(Request request, const QString& home_url, const QString& myurl);

// base + path + "?" + key=percentEncode(value) joined by "&", keys in catalogue order; no "?"
// for a request without keys. `values` must hold exactly one value per key: anything else
// throws std::invalid_argument.
QString requestUrl(const QString& base, Request request, const QStringList& values);

// A fresh request key (`rid`) for one coin move: 32 hexadecimal digits from the system's
// generator. A move sent again with the same key is done once by the service.
QString newRequestKey();

// UTF-8 bytes, each one outside A-Z a-z 0-9 - . _ ~ written as %XX with upper-case hex.
QString percentEncode(const QString& value);

// The setting TOVIX_HOME_URL without blanks or a closing "/"; "" when it is not set.
QString homeUrlSetting();
// The loopback port of the local reference service: 18420, unless the setting
// TOVIX_LOCAL_SERVICE_PORT names another (tests use a free one).
int localServicePort();
QString localServiceUrl();
// The service's address: the setting TOVIX_HOME_URL, else the local reference service.
QString defaultHomeUrl();

// The developer's test page on a second web host: the setting TOVIX_TEST_URL; none without it.
QString developerTestUrl();

// The answer with its line breaks removed: CR LF pairs first, then lone CRs, then lone LFs.
QString withoutLineBreaks(const QString& answer);

// The lines of an answer as a list box takes them: CR LF, CR and LF each end a line, and a
// final line break starts no further line.
QStringList text_lines(const QString& text);

// The fields of an answer that succeeded: a first line "ok", then "key=value" lines. Nullopt
// for anything else (a refusal, an error page, no answer).
std::optional<QHash<QString, QString>> ok_fields(const QString& answer);
