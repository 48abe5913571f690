// Solution file dialogs, usage counters and the record certificate.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stores/name_value_tree.h"

// Runs the save dialog; a store on the chosen file (its old entries kept) with "/etc/level"
// written, or none when the user cancelled or the file cannot be read. The caller owns it.
// FileChosen, when given, tells the two kinds of none apart: true once the user confirmed a file,
// so that a file that cannot be taken as a store is told like a failed write.
std::unique_ptr<TNameValueTree> SaveDialogStore(bool* FileChosen = nullptr);
// Runs the open dialog; a store for reading only on the chosen file (never written back), or
// none. The caller owns it.
std::unique_ptr<TNameValueTree> LoadDialogStore();

// Adds one to a usage counter of the statistics store (not flushed).
void CountEvent(const std::string& Key);

// Writes Lines under KeyPrefix: "lines" = the count, "line" with the index of each line.
void WriteLines(TNameValueTree* Store, const std::string& KeyPrefix,
                const std::vector<std::string>& Lines);
// Writes the lines as the record store's certificate and flushes it.
void WriteCertificate(const std::vector<std::string>& Lines);
void WriteCertificateLine(const std::string& Text);

// What became of a new record.
enum class TRecordWrite {
    Stored,        // the set reached the file
    NotStored,     // it did not (or there is no record store); the player is not to be told now
    TellNotStored, // it did not, and the player is to be told so now
};

// Stores a new record: WriteSet writes the set into the record store, the store is flushed,
// then CertificateLine (when given) becomes the certificate. Without a record store nothing
// happens. A record that did not reach the file is to be told once in a run, when CanTell (the
// player sees the window), and once more only after a later record was stored again: the record
// stays in memory and is written with the store at the end, so one message says it all.
TRecordWrite WriteRecord(const std::function<void(TNameValueTree&)>& WriteSet,
                         const std::optional<std::string>& CertificateLine, bool CanTell);
