#pragma once

// Every text the program shows or writes for its users, in one place: message boxes and their
// captions, status labels, button labels set at run time, activity log entries, the string
// table and the command line's output. Byte for byte as the program has always shown them.
// Uses nothing but the standard library, so every layer can use it. Each entry is one whole
// literal, so its data() ends with a null where a C string is needed.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::text {

namespace detail {

inline std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        joined += part;
    }
    return joined;
}

}  // namespace detail

// Names in a sentence: "a, b, c".
inline std::string ListOf(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += joined.empty() ? "" : ", ";
        joined += name;
    }
    return joined;
}

// Message box captions (an empty caption shows the application title).
inline constexpr std::string_view kCaptionError = "Error";
inline constexpr std::string_view kCaptionInfo = "Info";
inline constexpr std::string_view kCaptionQuorvex = "Quorvex";

// The string table's entries: the application title, the document string, the settings
// folder and log name prefix, and two questions.
inline constexpr std::string_view kAppTitle = "Quorvex";
inline constexpr std::string_view kMainFrameDocument =
    "Quorvex\n\nQuorvex\n\n\nQuorvex.Document\nQuorvex Document";
inline constexpr std::string_view kLogPathPrefix = "C:\\Windows\\System32\\Quorvex";
inline constexpr std::string_view kPendingChangeQuestion =
    "Host file has pending change. You must save or discard\nchanges before continuing. "
    "Save now?\nClicking 'No' will discard changes.";
inline constexpr std::string_view kPasswordDisabled =
    "Certain functions will be disabled\nuntil you set up your password.";

// The main window's caption, before the application title.
inline constexpr std::string_view kMainCaptionPrefix = "Quorvex - ";

// Start and close of the program.
inline constexpr std::string_view kNoInstanceBlock =
    "Quorvex cannot make sure that no other copy of it runs on the same files. Quorvex will "
    "close without changing any file.";
inline constexpr std::string_view kSettingsFolderRefusedStart =
    "Quorvex cannot keep its settings and log safe: ";
inline constexpr std::string_view kSettingsFolderRefusedEnd =
    ". It must be a folder owned by the user running Quorvex that no one else can write to. "
    "Quorvex will close without changing any file.";
// Why the program will not start with the settings folder it found.
inline std::string SettingsFolderRefused(std::string_view why) {
    return detail::Join({kSettingsFolderRefusedStart, why, kSettingsFolderRefusedEnd});
}
inline constexpr std::string_view kSettingsUnreadable =
    "The settings file cannot be read. Quorvex will close without changing any file, so that "
    "the password and the settings are kept.";
inline constexpr std::string_view kSaveBeforeClosing =
    "Save changes to the host file before closing?";

// The status labels of the hosts file and the swap file.
inline constexpr std::string_view kStatusInputOpen = "Input File Is Open";
inline constexpr std::string_view kStatusInputClosed = "Input File Is Closed";
inline constexpr std::string_view kStatusInputChanged = "Input File Has Changed";
inline constexpr std::string_view kStatusOutputOpen = "Output File Is Open";

// The labels of the two buttons the log view rewrites.
inline constexpr std::string_view kViewLogButton = "&View Log File";
inline constexpr std::string_view kCloseLogButton = "Close Log File";
inline constexpr std::string_view kSaveButton = "&Save Changes And Refresh Files";
inline constexpr std::string_view kSaveDecryptedLogButton = "Save Decrypted Log File";

// Message boxes about the hosts file.
inline constexpr std::string_view kInputNotOpened = "Unable to open input host file. (OpenFiles())";
inline constexpr std::string_view kSwapNotOpened = "Unable to open output file.(OpenFiles())";
inline constexpr std::string_view kHostsUnreadable = "Unable to read the host file.";
inline constexpr std::string_view kHostsNotFormatted = "Host file not formatted.";
inline constexpr std::string_view kOriginalNotKept =
    "Unable to keep the host file as it is in hosts.before-quorvex. The host file is not "
    "normalised and is left as it is.";
inline constexpr std::string_view kSwapNotOpenedForFormatting =
    "Unable to open swap file for formatting";
inline constexpr std::string_view kHostsNotReplaced =
    "Unable to replace host file. (ReplaceHostsFile())";
inline constexpr std::string_view kHostsNotDurable =
    "The host file was replaced, but the system could not confirm that the change is on the "
    "disk.";
inline constexpr std::string_view kHostsChangedQuestion =
    "The host file was changed by another program since Quorvex read it. Replace it with the "
    "list shown?";

// Message boxes of the restriction commands, the new restriction dialog and find.
inline constexpr std::string_view kAlreadyInListEnd = " already exists in the list.";
// Add found `url` in the list already.
inline std::string AlreadyInList(std::string_view url) {
    return detail::Join({url, kAlreadyInListEnd});
}
inline constexpr std::string_view kOtherSiteFormsStart =
    "Also remove the other forms of this site (";
inline constexpr std::string_view kOtherSiteFormsEnd = ")?";
// The line to remove has other forms of its site listed: `names`.
inline std::string OtherSiteFormsQuestion(const std::vector<std::string>& names) {
    return detail::Join({kOtherSiteFormsStart, ListOf(names), kOtherSiteFormsEnd});
}
inline constexpr std::string_view kSelectALine = "You must select a line from the list.";
inline constexpr std::string_view kReachItselfQuestion =
    "This line lets the computer reach itself; programs may stop working without it. Remove it "
    "anyway?";
inline constexpr std::string_view kNoInformationStart = "\"";
inline constexpr std::string_view kNoInformationEnd = "\" has no information. Enter info now?";
// The entry `section` has no description yet.
inline std::string NoInformation(std::string_view section) {
    return detail::Join({kNoInformationStart, section, kNoInformationEnd});
}
// The description shown for an entry that has none.
inline constexpr std::string_view kMissingDescription = "Error";
inline constexpr std::string_view kAddressAndUrlNeeded =
    "Both the IP Address and the URL must be entered.";
inline constexpr std::string_view kAddressNotValid = "The IP Address is not valid.";
inline constexpr std::string_view kUrlNotHostName =
    "The URL must be a host name, like www.example.com.";
inline constexpr std::string_view kOwnNameRefusedStart = "\"";
inline constexpr std::string_view kOwnNameRefusedEnd =
    "\" is a name the computer uses to reach itself. A restriction for it can stop programs "
    "from working, so it is not added.";
// Why Add refuses `name`.
inline std::string OwnComputerNameRefused(std::string_view name) {
    return detail::Join({kOwnNameRefusedStart, name, kOwnNameRefusedEnd});
}
inline constexpr std::string_view kCannotFindStart = "Cannot find \"";
inline constexpr std::string_view kCannotFindEnd = "\".";
// Find reached the end of the list without `text`.
inline std::string CannotFind(std::string_view text) {
    return detail::Join({kCannotFindStart, text, kCannotFindEnd});
}

// Check a Site: the answers shown in its dialog.
inline constexpr std::string_view kSiteRestrictedMiddle = " is restricted: it leads to ";
inline constexpr std::string_view kSiteNotRestrictedMiddle = " is not restricted: it leads to ";
inline constexpr std::string_view kSiteAnswerEnd = ".";
// `name` leads to a blocking address, or to the one its list line gives it.
inline std::string SiteRestricted(std::string_view name, std::string_view address) {
    return detail::Join({name, kSiteRestrictedMiddle, address, kSiteAnswerEnd});
}
inline constexpr std::string_view kSiteParentStart = " A restriction of ";
inline constexpr std::string_view kSiteParentMiddle = " does not cover ";
inline constexpr std::string_view kSiteAddQuestion = " Add a restriction for it?";
// `name` leads to `address`; `parent`, when not empty, is a listed name it lies under.
// `askToAdd`: the question whether to add a restriction ends it.
inline std::string SiteNotRestricted(std::string_view name, std::string_view address,
                                     std::string_view parent, bool askToAdd) {
    std::string text = detail::Join({name, kSiteNotRestrictedMiddle, address, kSiteAnswerEnd});
    if (!parent.empty()) {
        text += detail::Join({kSiteParentStart, parent, kSiteParentMiddle, name, kSiteAnswerEnd});
    }
    return askToAdd ? text + std::string(kSiteAddQuestion) : text;
}
inline constexpr std::string_view kSiteNotInEffectEnd =
    " Its line in the list is not in effect yet: save the changes, then check again.";
// A list line names `name`, but the system still gives it `address`.
inline std::string SiteNotInEffect(std::string_view name, std::string_view address) {
    return detail::Join(
        {name, kSiteNotRestrictedMiddle, address, kSiteAnswerEnd, kSiteNotInEffectEnd});
}
inline constexpr std::string_view kSiteNoSuchNameStart = "There is no site named ";
inline constexpr std::string_view kSiteNoSuchNameEnd =
    ": the name service knows no address for it.";
// `listed`: a list line names it, which is then not in effect.
inline std::string SiteNoSuchName(std::string_view name, bool listed) {
    return detail::Join(
        {kSiteNoSuchNameStart, name, kSiteNoSuchNameEnd, listed ? kSiteNotInEffectEnd : ""});
}
inline constexpr std::string_view kSiteNoAnswerStart = "No answer came for ";
inline constexpr std::string_view kSiteNoAnswerEnd =
    ": the name service did not answer within 5 seconds, or failed. Check the network "
    "connection and try again.";
inline std::string SiteNoAnswer(std::string_view name) {
    return detail::Join({kSiteNoAnswerStart, name, kSiteNoAnswerEnd});
}
inline constexpr std::string_view kSiteIsAddressEnd =
    " is an address, not a name: a host file cannot restrict it.";
inline std::string SiteIsAddress(std::string_view address) {
    return detail::Join({address, kSiteIsAddressEnd});
}
inline constexpr std::string_view kSiteOwnNameEnd =
    " is a name this computer uses to reach itself, not a site.";
inline std::string SiteOwnName(std::string_view name) {
    return detail::Join({name, kSiteOwnNameEnd});
}
inline constexpr std::string_view kSiteCheckingStart = "Asking the name service about ";
inline constexpr std::string_view kSiteCheckingEnd = "...";
// Shown while the answer is awaited.
inline std::string SiteChecking(std::string_view name) {
    return detail::Join({kSiteCheckingStart, name, kSiteCheckingEnd});
}
inline constexpr std::string_view kSiteNameNeeded =
    "Type the name of a site, like www.example.com.";

// Message boxes about the settings and the password.
inline constexpr std::string_view kSettingsNotStored = "Unable to store the settings.";
inline constexpr std::string_view kPasswordNotStored = "Unable to store the password.";
inline constexpr std::string_view kPasswordNotDurable =
    "The password was changed, but the system could not confirm that the change is on the "
    "disk.";
inline constexpr std::string_view kTakesEffectNextStart =
    "Changes will take effect the next time you start this program.";
inline constexpr std::string_view kPasswordTooShort = "Password must be at least 5 characters long";
inline constexpr std::string_view kPasswordsDiffer = "Passwords do not match";

// Message boxes about the activity log and the scrambled files.
inline constexpr std::string_view kLogNotOpened = "Unable to open logfile";
inline constexpr std::string_view kLogWriteFailed = "Unable to write to the log file.";
inline constexpr std::string_view kLogNotCleared =
    "Unable to clear the log file. It is left as it is.";
inline constexpr std::string_view kLogNotViewable = "Unable to open log file for viewing";
inline constexpr std::string_view kDecryptedLogNotWritten = "Unable to open logfile to write";
inline constexpr std::string_view kDecryptedLogSavedStart = "Decrypted log file saved as \"";
inline constexpr std::string_view kDecryptedLogSavedEnd = "\".";
// The decrypted copy of the log was written to `path`.
inline std::string DecryptedLogSaved(std::string_view path) {
    return detail::Join({kDecryptedLogSavedStart, path, kDecryptedLogSavedEnd});
}
inline constexpr std::string_view kNoResetWhileViewing =
    "Cannot reset log file while viewing it. Close it first.";
inline constexpr std::string_view kResetQuestion =
    "This will clear contents of log file. Continue?";
inline constexpr std::string_view kLogCleared = "Log file has been cleared.";
inline constexpr std::string_view kLogUnreadable =
    "The log file cannot be read. It is kept as it is, and this run is not logged.";
inline constexpr std::string_view kIncompleteSettingsKept =
    "The settings file lacks the password settings, so it is not scrambled in place of the "
    "complete settings kept from before. Both files are left as they are.";
inline constexpr std::string_view kIniNotDecryptedTo =
    "Unable to open file to write Decryption to (ini)";
inline constexpr std::string_view kIniNotDecrypted = "Unable to open file to Decrypt (ini)";
inline constexpr std::string_view kLogNotDecryptedTo = "Unable to open file to write Decryption to";
inline constexpr std::string_view kLogNotEncrypted = "Unable to open file to Encrypt (log)";
inline constexpr std::string_view kLogNotEncryptedTo = "Unable to open file to write encryption to";
inline constexpr std::string_view kIniNotEncrypted = "Unable to open file to Encrypt (ini)";
inline constexpr std::string_view kIniNotEncryptedTo =
    "Unable to open file to write encryption to (ini)";

// The first text of every new activity log.
inline constexpr std::string_view kLogHeader = "Quorvex Log Created\n\n";

// Entries of the activity log.
inline constexpr std::string_view kStartBannerStart = "\n-== Program Started on ";
inline constexpr std::string_view kStartBannerEnd = " ==-\n";
// The entry written at every start.
inline std::string StartBanner(std::string_view startTime) {
    return detail::Join({kStartBannerStart, startTime, kStartBannerEnd});
}
inline constexpr std::string_view kAddedEntryStart = "User added \"";
inline constexpr std::string_view kAddedEntryEnd = "\" to restrictions\n";
// The entry of an added restriction.
inline std::string AddedEntry(std::string_view url) {
    return detail::Join({kAddedEntryStart, url, kAddedEntryEnd});
}
inline constexpr std::string_view kRefreshedEntry = "User refreshed files\n";
inline constexpr std::string_view kPasswordCancelledEntry = "User canceled password form";
inline constexpr std::string_view kWrongPasswordEntryStart = "User entered wrong password: \"";
inline constexpr std::string_view kWrongPasswordEntryEnd = "\"";
// The entry of a wrong password, `stars` standing for what was typed.
inline std::string WrongPasswordEntry(std::string_view stars) {
    return detail::Join({kWrongPasswordEntryStart, stars, kWrongPasswordEntryEnd});
}
inline constexpr std::string_view kNormalisedEntryStart =
    "Host file normalised; the original is kept as ";
inline constexpr std::string_view kNormalisedEntryEnd = "\n";
// The entry of a normalisation, naming the copy kept.
inline std::string HostsNormalisedEntry(std::string_view keptName) {
    return detail::Join({kNormalisedEntryStart, keptName, kNormalisedEntryEnd});
}
// The entries of the clearing of the system's name caches after a save: the caches cleared,
// then one entry for each cache that could not be cleared, with why. A cache that is not
// running is not named.
inline constexpr std::string_view kNameCacheClearedStart = "Name cache cleared: ";
inline std::string NameCacheClearedEntry(const std::vector<std::string>& caches) {
    return detail::Join({kNameCacheClearedStart, ListOf(caches), "\n"});
}
inline constexpr std::string_view kNameCacheNotClearedStart = "Name cache not cleared: ";
inline constexpr std::string_view kNameCacheNotStarted = "its command could not be run, error ";
inline constexpr std::string_view kNameCacheFailed = "it failed, code ";
inline constexpr std::string_view kNameCacheTimedOut = "no answer within 2 s, stopped";
inline constexpr std::string_view kNameCacheAbnormalEnd = "its command ended abnormally";
// `why` is one of the texts above, with its code where it has one.
inline std::string NameCacheNotClearedEntry(std::string_view cache, std::string_view why) {
    return detail::Join({kNameCacheNotClearedStart, cache, " (", why, ")\n"});
}

// The log as an audit trail: what was removed, a description changed, changes dropped at
// exit, a reset of the log, and the start-up password.
inline constexpr std::string_view kRemovedEntryStart = "User removed \"";
inline constexpr std::string_view kRemovedEntryEnd = "\" from restrictions\n";
// The entry of a removed restriction, naming its line.
inline std::string RemovedEntry(std::string_view line) {
    return detail::Join({kRemovedEntryStart, line, kRemovedEntryEnd});
}
inline constexpr std::string_view kDescriptionChangedEntryStart =
    "User changed the description of \"";
inline constexpr std::string_view kDescriptionChangedEntryEnd = "\"\n";
// The entry of a changed description, naming the restriction's URL.
inline std::string DescriptionChangedEntry(std::string_view url) {
    return detail::Join({kDescriptionChangedEntryStart, url, kDescriptionChangedEntryEnd});
}
// The entry of a program closed with changes that were never saved: one change is one line
// added to or removed from the list.
inline std::string ClosedWithoutSavingEntry(size_t changes) {
    return detail::Join({"User closed without saving ", std::to_string(changes), " changes\n"});
}
// The first entry of a log after Reset Log File; its time says when.
inline constexpr std::string_view kLogResetEntry = "User reset the log file\n";
// After a wrong password, at start-up and later.
inline constexpr std::string_view kPasswordNotCorrect = "The password is not correct.";

// Said once per run on Windows after a save that wrote a very large hosts file.
inline constexpr std::string_view kLargeHostsFileNote =
    "The hosts file now has more than 50,000 lines.\nWindows' own name service slows down "
    "with very large hosts files: names may take longer to resolve on this computer.";

// The record of the hosts file as Quorvex last left it, and changes made to the file outside
// Quorvex: the question at start, the detail under the question before a save, the log
// entries.
inline constexpr std::string_view kOutsideChangeStart =
    "The host file was changed outside Quorvex since it was last saved on ";
inline constexpr std::string_view kOutsideChangeRemoved = ": ";
inline constexpr std::string_view kOutsideChangeAdded = " restrictions were removed and ";
inline constexpr std::string_view kOutsideChangeEnd =
    " lines were added. Restore the removed restrictions?";
// The question at start, `date` being when the record was made.
inline std::string OutsideChangeQuestion(std::string_view date, size_t removed, size_t added) {
    return detail::Join({kOutsideChangeStart, date, kOutsideChangeRemoved, std::to_string(removed),
                         kOutsideChangeAdded, std::to_string(added), kOutsideChangeEnd});
}
inline constexpr std::string_view kOutsideChangeDetailStart = "Outside Quorvex since ";
inline constexpr std::string_view kOutsideChangeDetailEnd = " lines were added.";
// The question before a save when the file changed since Quorvex read or saved it (at
// `date`): the fixed question, and what changed on a line of its own.
inline std::string HostsChangedQuestion(std::string_view date, size_t removed, size_t added) {
    return detail::Join({kHostsChangedQuestion, "\n", kOutsideChangeDetailStart, date,
                         kOutsideChangeRemoved, std::to_string(removed), kOutsideChangeAdded,
                         std::to_string(added), kOutsideChangeDetailEnd});
}
// Names in a log entry: the first `shown`, then "and N more" for the rest.
inline constexpr size_t kNamesShown = 20;
inline std::string FirstNames(const std::vector<std::string>& names, size_t shown = kNamesShown) {
    if (names.size() <= shown) {
        return ListOf(names);
    }
    std::vector<std::string> first(names.begin(),
                                   names.begin() + static_cast<std::ptrdiff_t>(shown));
    return detail::Join({ListOf(first), " and ", std::to_string(names.size() - shown), " more"});
}
inline constexpr std::string_view kOutsideChangeEntryStart =
    "Host file changed outside Quorvex since ";
inline constexpr std::string_view kOutsideChangeEntryRemoved = " restrictions removed";
inline constexpr std::string_view kOutsideChangeEntryAdded = " lines added; ";
// What the user chose, at start or before a save.
inline constexpr std::string_view kOutsideChangeRestored =
    "the removed restrictions were put back in the list";
inline constexpr std::string_view kOutsideChangeKept = "the host file was kept as it is";
inline constexpr std::string_view kOutsideChangeSavedOver = "the list was saved over it";
inline constexpr std::string_view kOutsideChangeNotSaved = "the list was not saved";
// The entry of a change found: when the file was last left, the restrictions removed (named,
// the first ones), the number of lines added, and the answer.
inline std::string OutsideChangeEntry(std::string_view date,
                                      const std::vector<std::string>& removed, size_t added,
                                      std::string_view answer) {
    std::string names = removed.empty() ? std::string() : " (" + FirstNames(removed) + ")";
    return detail::Join({kOutsideChangeEntryStart, date, ": ", std::to_string(removed.size()),
                         kOutsideChangeEntryRemoved, names, ", ", std::to_string(added),
                         kOutsideChangeEntryAdded, answer, "\n"});
}
inline constexpr std::string_view kOutsideRewriteEntryEnd =
    " without a change to its lines; its record is made anew\n";
// The file was written outside Quorvex, but holds the same lines.
inline std::string OutsideRewriteEntry(std::string_view date) {
    return detail::Join({kOutsideChangeEntryStart, date, kOutsideRewriteEntryEnd});
}
inline constexpr std::string_view kRecordMissingEntry =
    "No record of the last save was found; one is made from the host file as it is\n";
inline constexpr std::string_view kRecordDamagedEntry =
    "The record of the last save is damaged; one is made from the host file as it is\n";
inline constexpr std::string_view kRecordNotWrittenEntry =
    "Unable to write the record of the host file; the next start makes one from the file\n";
// Import of a blocklist and export of the restrictions.
// `count` with a comma every three digits: "152,604".
inline std::string Grouped(size_t count) {
    std::string digits = std::to_string(count);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out;
}
// What an import did: "Imported 152,604 new restrictions from SOURCE. 1,022 were already
// listed; 37 lines were not host names.", each part in the singular for one.
inline std::string ImportedMessage(std::string_view source, size_t added, size_t alreadyListed,
                                   size_t notHostNames) {
    return detail::Join(
        {"Imported ", Grouped(added),
         added == 1 ? " new restriction from " : " new restrictions from ", source, ". ",
         Grouped(alreadyListed),
         alreadyListed == 1 ? " was already listed; " : " were already listed; ",
         Grouped(notHostNames),
         notHostNames == 1 ? " line was not a host name." : " lines were not host names."});
}
inline constexpr std::string_view kImportWhileLogShown =
    "The log is shown: close it before importing a blocklist.";
inline constexpr std::string_view kExportWhileLogShown =
    "The log is shown: close it before exporting the restrictions.";
// The blocklist `source` could not be opened or read (the system's reason follows).
inline std::string ImportOpenFailed(std::string_view source) {
    return detail::Join({"Unable to open the blocklist \"", source, "\"."});
}
inline std::string ImportReadFailed(std::string_view source) {
    return detail::Join({"Unable to read the blocklist \"", source, "\"."});
}
// The log entry of an import.
inline std::string ImportedEntry(std::string_view source, size_t added, size_t alreadyListed,
                                 size_t notHostNames) {
    return detail::Join({"User imported ", Grouped(added), " restrictions from \"", source, "\" (",
                         Grouped(alreadyListed), " already listed, ", Grouped(notHostNames),
                         " not host names)\n"});
}
// Export.
inline constexpr std::string_view kExportCaption = "Export Restrictions";
inline constexpr std::string_view kImportBrowseCaption = "Import Blocklist";
inline std::string ExportFailed(std::string_view path) {
    return detail::Join({"Unable to export the restrictions to \"", path, "\"."});
}
inline std::string ExportedMessage(std::string_view path, size_t lines) {
    return detail::Join(
        {"Exported ", Grouped(lines), lines == 1 ? " line to " : " lines to ", path, "."});
}
inline std::string ExportedEntry(std::string_view path) {
    return detail::Join({"User exported restrictions to \"", path, "\"\n"});
}

// Import from the web, and the progress of a long import.
// The progress dialog's first line: what is read.
inline std::string ProgressDownloading(std::string_view address) {
    return detail::Join({"Downloading ", address});
}
inline std::string ProgressReading(std::string_view path) {
    return detail::Join({"Reading ", path});
}
// Its second line: how far it got, "1,048,576 of 3,000,000 bytes received", or without a
// known length "1,048,576 bytes received"; for a file "120,000 lines read".
inline std::string ProgressReceived(size_t bytes, std::optional<size_t> total) {
    if (total) {
        return detail::Join({Grouped(bytes), " of ", Grouped(*total), " bytes received"});
    }
    return detail::Join({Grouped(bytes), " bytes received"});
}
inline std::string ProgressLinesRead(size_t lines) {
    return detail::Join({Grouped(lines), lines == 1 ? " line read" : " lines read"});
}
// Why a download failed; the system's or the server's reason follows where there is one.
inline std::string DownloadNoConnection(std::string_view address) {
    return detail::Join({"Unable to download \"", address, "\": no connection to its server."});
}
inline std::string DownloadCertificateRefused(std::string_view address) {
    return detail::Join({"Unable to download \"", address,
                         "\": the server's certificate was refused, so the connection is not "
                         "safe."});
}
inline std::string DownloadHttpStatus(std::string_view address, int status,
                                      std::string_view reason) {
    std::string why = std::to_string(status);
    if (!reason.empty()) {
        why = detail::Join({why, " ", reason});
    }
    return detail::Join(
        {"Unable to download \"", address, "\": the server answered with HTTP status ", why, "."});
}
// The limit in MB where it is a whole number of them (200 MB), else in bytes.
inline std::string DownloadTooLarge(std::string_view address, size_t limitBytes) {
    constexpr size_t kMegabyte = 1024 * 1024;
    const std::string limit = limitBytes % kMegabyte == 0 ? Grouped(limitBytes / kMegabyte) + " MB"
                                                          : Grouped(limitBytes) + " bytes";
    return detail::Join({"Unable to download \"", address, "\": it is larger than ", limit, "."});
}
inline std::string DownloadBadAddress(std::string_view address) {
    return detail::Join({"Unable to download \"", address,
                         "\": only http:// and https:// addresses can be imported."});
}
inline std::string DownloadFailed(std::string_view address) {
    return detail::Join({"Unable to download \"", address, "\"."});
}

// The source viewer's message boxes.
inline constexpr std::string_view kSourceNotGiven = "Must pass resource to load (SourceDialog)";
inline constexpr std::string_view kSourceNotOpened = "Unable to open file (SourceDialog)";

// The web link's message box when the browser could not be started: the start, then what the
// code the shell returned means.
inline constexpr std::string_view kLinkNotOpened = "Unable to open hyperlink:\n\n";
inline constexpr std::string_view kLinkOutOfResources =
    "The operating system is out\nof memory or resources.";
inline constexpr std::string_view kLinkFileNotFound = "The specified file was not found.";
inline constexpr std::string_view kLinkPathNotFound = "The specified path was not found.";
inline constexpr std::string_view kLinkAccessDenied =
    "The operating system denied\naccess to the specified file.";
inline constexpr std::string_view kLinkOutOfMemory =
    "There was not enough memory to complete the operation.";
inline constexpr std::string_view kLinkBadExe =
    "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
inline constexpr std::string_view kLinkSharingViolation = "A sharing violation occurred. ";
inline constexpr std::string_view kLinkBadAssociation =
    "The filename association is\nincomplete or invalid.";
inline constexpr std::string_view kLinkDdeTimeout =
    "The DDE transaction could not\nbe completed because the request timed out.";
inline constexpr std::string_view kLinkDdeFailed = "The DDE transaction failed.";
inline constexpr std::string_view kLinkDdeBusy =
    "The DDE transaction could not\nbe completed because other DDE transactions\nwere being "
    "processed.";
inline constexpr std::string_view kLinkNoAssociation =
    "There is no application associated\nwith the given filename extension.";
inline constexpr std::string_view kLinkDllNotFound =
    "The specified dynamic-link library was not found.";
inline constexpr std::string_view kLinkUnknownErrorStart = "Unknown Error (";
inline constexpr std::string_view kLinkUnknownErrorEnd = ") occurred.";
// The link's box for a shell code without a text of its own.
inline std::string LinkUnknownError(int code) {
    return detail::Join(
        {kLinkNotOpened, kLinkUnknownErrorStart, std::to_string(code), kLinkUnknownErrorEnd});
}
// The link's box for a shell code with a text of its own.
inline std::string LinkNotOpened(std::string_view reason) {
    return detail::Join({kLinkNotOpened, reason});
}

// The command line: --help in parts (some differ between Windows and Linux), --version, a
// wrong command line, and the start without the rights to manage the hosts file.
inline constexpr std::string_view kHelpHeading =
    "quorvex - manage the machine's hosts file as a list of restrictions\n"
    "\n"
    "Usage:\n";
inline constexpr std::string_view kHelpCommands =
    "  quorvex --help\n"
    "  quorvex --version\n"
    "\n"
    "Description:\n"
    "Quorvex shows the hosts file as a list of restrictions: a site paired with 0.0.0.0\n"
    "becomes unreachable. You add and remove restrictions and save them into the hosts\n"
    "file, keep a description per entry, protect the risky commands with a password and\n"
    "read an activity log. The settings and the log are kept scrambled between runs.\n"
    "\n"
    "Options:\n"
    "  --root DIR\n"
    "                Work inside DIR as if it were the root of the file system: a sandbox\n"
    "                that needs no administrator rights. Also written --root=DIR.\n"
    "  --help        Show this text and end.\n"
    "  --version     Show the version and end.\n";
inline constexpr std::string_view kHelpEnvironment =
    "\n"
    "Environment:\n"
    "  QUORVEX_ROOT\n"
    "                A root to work inside, as --root DIR; --root wins when both are\n"
    "                given.\n"
    "\n";
inline constexpr std::string_view kHelpBetweenFilesAndRights = "\n";
inline constexpr std::string_view kHelpExitStatus =
    "\n"
    "Exit status:\n"
    "  0             The program ended.\n"
    "  1             It did not start: no rights to manage the hosts file, or\n"
    "                settings that cannot be read.\n"
    "  2             The command line was wrong; nothing was touched.\n";
#ifdef _WIN32
inline constexpr std::string_view kHelpUsageLine = "  quorvex [--root DIR]\n";
inline constexpr std::string_view kHelpToolkitOptions = "";
inline constexpr std::string_view kHelpFiles =
    "Files:\n"
    "  C:\\WINDOWS\\system32\\drivers\\etc\\hosts\n"
    "                The hosts file. A save writes hosts.swp beside it first and renames it\n"
    "                over the hosts file.\n"
    "  C:\\Windows\\System32\\Quorvex.ini, C:\\Windows\\System32\\Quorvexlog.log\n"
    "                The settings and the activity log, kept scrambled between runs as\n"
#ifdef _WIN64
    "                Quorvex.cpt and Quorvexlog.cpt. (The 32-bit program keeps them in\n"
    "                C:\\Windows\\SysWOW64 on 64-bit Windows.)\n"
#else
    "                Quorvex.cpt and Quorvexlog.cpt. That is on 32-bit Windows: on 64-bit\n"
    "                Windows, Windows redirects this 32-bit program's System32 to\n"
    "                C:\\Windows\\SysWOW64, where the files then are. The hosts file's\n"
    "                folder is exempt, so the hosts file is the real one.\n"
#endif
    "  quorvexlog.txt\n"
    "                The decrypted copy of the log, saved on request in the current folder.\n"
    "\n"
    "With --root DIR or QUORVEX_ROOT=DIR the hosts file is DIR\\etc\\hosts and the settings\n"
    "and the log are in DIR\\var\\lib\\quorvex\\.\n";
inline constexpr std::string_view kHelpRights =
    "Administrator rights:\n"
    "Managing the real hosts file needs administrator rights: start Quorvex from the Start\n"
    "menu entry, which asks for them. Started without them and without a root, Quorvex says\n"
    "so and ends without touching any file.\n";
inline constexpr std::string_view kNoRights =
    "Managing the hosts file needs administrator rights.\n\n"
    "Start Quorvex from its Start menu entry, which asks for them, or choose \"Run as "
    "administrator\".\n\n"
    "To try it on a copy instead, start it with --root DIR: the hosts file is then "
    "DIR\\etc\\hosts.";
#else
inline constexpr std::string_view kHelpUsageLine = "  quorvex [--root DIR] [Qt options]\n";
inline constexpr std::string_view kHelpToolkitOptions =
    "\n"
    "Qt's own options (-platform NAME, -style NAME, -display DISPLAY and the others) are\n"
    "passed on to it.\n";
inline constexpr std::string_view kHelpFiles =
    "Files:\n"
    "  /etc/hosts\n"
    "                The hosts file. A save writes /etc/hosts.swp first and renames it over\n"
    "                the hosts file; every normalisation keeps the old file as\n"
    "                /etc/hosts.before-quorvex, or .1, .2, ... after it when taken.\n"
    "  /var/lib/quorvex/\n"
    "                The settings (Quorvex.ini) and the activity log (Quorvexlog.log), kept\n"
    "                scrambled between runs as Quorvex.cpt and Quorvexlog.cpt, and\n"
    "                Quorvex.lock, whose lock keeps a second copy from running. The folder is\n"
    "                created readable by root only.\n"
    "  quorvexlog.txt\n"
    "                The decrypted copy of the log, saved on request in the current folder.\n"
    "\n"
    "With --root DIR or QUORVEX_ROOT=DIR these are DIR/etc/hosts and DIR/var/lib/quorvex/.\n";
inline constexpr std::string_view kHelpRights =
    "Administrator rights:\n"
    "Managing the real hosts file needs root. The applications menu entry starts Quorvex\n"
    "through pkexec, which asks for an administrator's password; in a terminal, run\n"
    "sudo quorvex. Started without these rights and without a root, Quorvex says so and\n"
    "ends without touching any file.\n";
inline constexpr std::string_view kNoRights =
    "Managing the hosts file needs administrator rights.\n\n"
    "Start Quorvex from the applications menu, which asks for an administrator's "
    "password, or run \"sudo quorvex\" in a terminal.\n\n"
    "To try it on a copy instead, start it with --root DIR or QUORVEX_ROOT=DIR: the "
    "hosts file is then DIR/etc/hosts.";
#endif
// The whole --help text.
inline std::string UsageText() {
    return detail::Join({kHelpHeading, kHelpUsageLine, kHelpCommands, kHelpToolkitOptions,
                         kHelpEnvironment, kHelpFiles, kHelpBetweenFilesAndRights, kHelpRights,
                         kHelpExitStatus});
}
inline constexpr std::string_view kVersionStart = "quorvex ";
inline constexpr std::string_view kVersionEnd = "\n";
// The --version text.
inline std::string VersionText(std::string_view version) {
    return detail::Join({kVersionStart, version, kVersionEnd});
}
inline constexpr std::string_view kCommandLineErrorStart = "quorvex: ";
inline constexpr std::string_view kCommandLineErrorEnd = "\n\n";
// A wrong command line: what is wrong, then the --help text.
inline std::string CommandLineError(std::string_view error) {
    return detail::Join({kCommandLineErrorStart, error, kCommandLineErrorEnd, UsageText()});
}
inline constexpr std::string_view kRootNeedsFolder = "option --root needs a folder: --root DIR";
inline constexpr std::string_view kUnknownOptionStart = "unknown option ";
// An option the program does not know.
inline std::string UnknownOption(std::string_view option) {
    return detail::Join({kUnknownOptionStart, option});
}
inline constexpr std::string_view kOptionNeedsValueStart = "option ";
inline constexpr std::string_view kOptionNeedsValueEnd = " needs a value";
// A toolkit option given without its value.
inline std::string OptionNeedsValue(std::string_view option) {
    return detail::Join({kOptionNeedsValueStart, option, kOptionNeedsValueEnd});
}

// What the system said about a failed file step, on a line of its own under the fixed text of
// the message; the fixed text alone when the system said nothing. The system's text is shown
// without a line end or full stop at its end.
inline std::string WithReason(std::string_view text, std::string_view reason) {
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '\t')) {
        reason.remove_suffix(1);
    }
    if (!reason.empty() && reason.back() == '.') {
        reason.remove_suffix(1);
    }
    if (reason.empty()) {
        return std::string(text);
    }
    return detail::Join({text, "\n", reason});
}

}  // namespace qv::text
