#pragma once
// Whether an engine failure is the unique index refusing a record (a repeated or missing
// ID): such a record is skipped and the import goes on. Any other failure ends the import.
#include <exception>

class RecordBuffer;

bool IsUniqueIndexRefusal(const std::exception& failure);

// Adds the record (RecordBuffer::Add takes the kernel lock): true when added, false when the
// unique index refused it; any other failure passes on.
bool AddRecordUnlessRefused(RecordBuffer& record);
