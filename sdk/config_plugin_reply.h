#pragma once
#include <QString>

// The host's answer to an earlier command. The record belongs to the host and
// is valid only during config_plugin_base::commandReply.
struct config_plugin_reply
{
    enum Status { OK = 0, FAIL = 1, READONLY = 2, DONE = 3 };

    int status = OK;
    QString op;     // "download", "lock", "upload", "dir" (a host may add "unlock")
    QString value;  // the relative path concerned
    QString error;  // error text; for "dir" with status 0, the listing XML

    // "OK", "FAIL", "READONLY", "DONE", or "UNKNOWN" for any other value.
    static const char *statusName(int status)
    {
        switch (status) {
        case OK: return "OK";
        case FAIL: return "FAIL";
        case READONLY: return "READONLY";
        case DONE: return "DONE";
        default: return "UNKNOWN";
        }
    }
    const char *statusName() const { return statusName(status); }
};
