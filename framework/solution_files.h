// Solution file dialogs, usage counters and the record certificate.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "name_value_tree.h"

// Runs the save dialog; a store on the chosen file (its old entries kept) with "/etc/level"
// written, or none when the user cancelled or the file cannot be read. The caller owns it.
std::unique_ptr<TNameValueTree> SaveDialogStore();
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

// Stores a new record: WriteSet writes the set into the record store, the store is flushed,
// then CertificateLine (when given) becomes the certificate. Without a record store nothing
// happens. True when the set reached the file.
bool WriteRecord(const std::function<void(TNameValueTree&)>& WriteSet,
                 const std::optional<std::string>& CertificateLine);
