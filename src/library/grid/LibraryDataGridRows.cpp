// The library grid's rows: each filled from the result cursor when the view draws it (one
// cursor positioning, one read per shown column, two for the track number and kind), and
// one track's row drawn again after its stored values changed.
#include "core/ModLogging.h"
#include "library/ModLibraryColumns.h"
#include "library/database/BackgroundQueries.h"
#include "library/database/KernelLockHolder.h"
#include "library/database/VField.h"
#include "library/database/iDatabase.h"
#include "library/grid/LibraryDataGrid.h"
#include "library/grid/LibraryGridCells.h"
#include "library/grid/LibraryGridModel.h"
#include "library/grid/LibraryGridPictures.h"
#include "library/sources/iBaseLibrary.h"
#include "prefs/ModPrefs.h"
#include "subsystems/Subsystems.h"

#include <QLocale>
#include <algorithm>

namespace {

// `notAFile`: the track is one of an iTunes library that no file stands behind.
LibraryGridCell CellOf(int displayType, VField& primary, VField* secondary, bool notAFile,
                       QChar decimalSeparator) {
    using namespace LibraryGridCells;
    LibraryGridCell cell;
    // Each display type fills either the text or the picture and leaves the other as it was made.
    // The primary field must not be null: FillRow checks that before it calls.
    switch (displayType) {
    case 0:
        cell.text = primary.ValueAsString();
        break;
    case 1:
        cell.text = ModLibraryColumns::PlusFiveOrBlankFrom128(primary.ValueAsInteger());
        break;
    // The stored integer counts thousandths: 128500 goes on as 128.5.
    case 2:
        cell.text = ModLibraryColumns::DoubleOrBlank(double(primary.ValueAsInteger()) / 1000.0);
        break;
    case 3:
        cell.picture = LibraryGridPictures::Rating(RatingStars(primary.ValueAsInteger()));
        break;
    case 4:
        cell.text =
            LibrarySecondsToString(double(primary.ValueAsInteger()) / 1000.0, false, decimalSeparator);
        break;
    // Without a bound secondary field the second number is passed as 0.
    case 5:
        cell.text = TrackNumberText(primary.ValueAsInteger(), secondary ? secondary->ValueAsInteger() : 0);
        break;
    case 6:
        cell.text = ModLibraryColumns::NumberOrBlank(primary.ValueAsInteger());
        break;
    // A missing secondary field counts as false here.
    case 7:
        cell.picture = LibraryGridPictures::Kind(KindPictureFor(
            primary.ValueAsString(), secondary != nullptr && secondary->ValueAsBoolean(), notAFile));
        break;
    case 8:
        cell.text = LibrarySecondsToString(double(primary.ValueAsInteger()) / 1000.0, true, decimalSeparator);
        break;
    case 9:
        cell.text = CommentText(primary.ValueAsString());
        break;
    // An unknown display type gives an empty cell, so the row still gets one for this column.
    default:
        break;
    }
    return cell;
}

} // namespace

// Fills nothing and answers False unless the cursor is the very one BindResult bound the fields
// to. ClearBinding forgets that cursor and the ID field, so a row asked for while a new query runs
// is refused, not read through fields of a dropped result.
bool LibraryDataGrid::FillRow(int row, LibraryGridRow& filled) {
    VCursor* cursor = ModV4CC::V4CC_BackgroundQuery_outResultsCursor.get();
    if (cursor == nullptr || cursor->IsNil() || cursor != boundCursor_ || !thisUniqueID_)
        return false;
    // Looked up at the first row filled and kept. It has to come before ShowStoredValues, which
    // takes the first character without checking for an empty string.
    if (localisedDecimalSeparator_.isEmpty()) {
        localisedDecimalSeparator_ = QLocale().decimalPoint();
        ModLogging::LogInfoEvent(QStringLiteral("LocalisedDecimalSeparator is ") +
                                 localisedDecimalSeparator_);
    }
    const QChar separator = localisedDecimalSeparator_.at(0);
    {
        // The bound fields read the cursor's current record: nobody may move it meanwhile.
        const KernelLockHolder lock;
        // Grid rows count from 1 and cursor positions from 0: row 1 reads position 0. Every field
        // read below depends on this call.
        cursor->SetPosition(row - 1);
        filled.itemData = thisUniqueID_->ValueAsInteger();
        // BindResult sets the library and the location field only for an iTunes library with the
        // kind picture shown. Otherwise, or once the library is gone, notAFile stays false.
        const std::shared_ptr<iBaseLibrary> library = resultLibrary_.lock();
        const bool notAFile =
            location_ && library && !library->LocationCanBeALocalFile(location_->ValueAsString());
        // i runs over all listed columns, k over the bound ones. BindResult skips hidden columns
        // and puts an empty entry at 0, so with the second of three columns hidden, i = 3 reads
        // field k = 2. Both loops must skip by the same test, or cells show another column's
        // field.
        size_t k = 1;
        for (size_t i = 1; i < columnIDs_.size() && k < primaryFields_.size(); ++i) {
            const int c = columnIDs_[i];
            if (!ModPrefs::PrefsLibraryColumnShow.value(c))
                continue;
            VField* primary = primaryFields_[k].get();
            filled.cells.push_back(
                primary ? CellOf(ModLibraryColumns::LibraryColumns().at(size_t(c))->FieldDisplayType,
                                 *primary, secondaryFields_[k].get(), notAFile, separator)
                        : LibraryGridCell());
            ++k;
        }
    }
    // Values read again since the query replace the cursor's text.
    ShowStoredValues(filled);
    // The decks are served with the lock given back.
    if (AudioEnvironment* environment = Subsystems::Current().audioEnvironment.get())
        environment->TaskAllChannels();
    return true;
}

void LibraryDataGrid::UpdateCalculatedValues(uint32_t uniqueID, bool autoGainChanged, bool bpmChanged,
                                             bool startPointChanged) {
    ModLogging::LogInfoEvent(QStringLiteral("In UpdateCalculatedValues"));
    // A changed value whose column is not displayed needs neither the database read nor a redraw.
    if (!((autoGainChanged && autoGainIsDisplayed_) || (bpmChanged && bpmIsDisplayed_) ||
          (startPointChanged && startPointIsDisplayed_)))
        return;
    // Read before the row is invalidated, so that the redraw through FillRow finds the new values.
    ReadStoredValues(uniqueID);
    SetLockDrawing(true);
    // With 500 rows, 20 on screen and the scroll value at 482, the loop reaches 501; the test
    // against Rows() keeps that number from RowItemData.
    for (int i = VScrollValue(); i <= VScrollValue() + std::min(Rows(), RowsOnScreen()) - 1; ++i) {
        if (i <= Rows() && uint32_t(RowItemData(i)) == uniqueID) {
            ModLogging::LogInfoEvent(
                QStringLiteral("Updating row %1 for UniqueID of %2").arg(i).arg(uniqueID));
            InvalidateRow(i);
            break;
        }
    }
    SetLockDrawing(false);
}

void LibraryDataGrid::ReadStoredValues(uint32_t uniqueID) {
    const std::shared_ptr<iDatabase> database = resultDatabase_.lock();
    // DropResult clears the database reference and QueryOnce sets it again after binding, so
    // nothing is read here while a query runs.
    if (!database || !database->IsOpen())
        return;
    const KernelLockHolder lock;
    const std::unique_ptr<VCursor> stored = database->SQLSelect(
        ModV4CC::NSStr(QStringLiteral("SELECT AutoGain, BPM, StartPoint FROM Tracks WHERE UniqueID = ?")), 2,
        1, 1, {int64_t(uniqueID)});
    if (!stored || stored->IsNil() || stored->RecordCount() < 1)
        return;
    // Makes the entry or overwrites an earlier one. Entries last until ClearBinding empties the
    // map with the result they belong to.
    StoredValues& values = storedSinceQuery_[uniqueID];
    values.autoGain = stored->GetLongField(QStringLiteral("AutoGain"))->ValueAsInteger();
    values.bpm = stored->GetLongField(QStringLiteral("BPM"))->ValueAsInteger();
    values.startPoint = stored->GetLongField(QStringLiteral("StartPoint"))->ValueAsInteger();
}

void LibraryDataGrid::ShowStoredValues(LibraryGridRow& filled) const {
    const auto found = storedSinceQuery_.find(uint32_t(filled.itemData));
    if (found == storedSinceQuery_.end())
        return;
    const StoredValues& values = found->second;
    // Columns count from 1 and cells from 0: column 1 is cells[0]. The conversions below repeat
    // display types 1, 2 and 8 of CellOf; a change to one belongs in both, or a row's text changes
    // form after an update.
    const auto set = [&filled](bool shown, int column, const QString& text) {
        if (shown && column >= 1 && size_t(column) <= filled.cells.size())
            filled.cells[size_t(column - 1)].text = text;
    };
    set(autoGainIsDisplayed_, autoGainColumnIndex_,
        ModLibraryColumns::PlusFiveOrBlankFrom128(values.autoGain));
    set(bpmIsDisplayed_, bpmColumnIndex_, ModLibraryColumns::DoubleOrBlank(double(values.bpm) / 1000.0));
    set(startPointIsDisplayed_, startPointColumnIndex_,
        LibraryGridCells::LibrarySecondsToString(double(values.startPoint) / 1000.0, true,
                                                 localisedDecimalSeparator_.at(0)));
}
