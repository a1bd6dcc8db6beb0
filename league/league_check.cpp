/*
 * Runs the check command. runLeagueCheck reads the option pairs into LeagueUsers, and
 * checkLeagueSetup passes them to a SetupCheck whose run calls each check in a fixed order; each
 * check adds a "what; fix: how" line to faults_. Every file and account fact comes through
 * AccessFacts. checkDataDirectory sets group_ and groupName_, which later checks compare against
 * and quote in their fixes. The timer's and binkd's accounts are looked up once, and a check that
 * needs an absent one skips that part. The summary is printed only when no fault is found.
 */
#include "league/league_check.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <optional>

#include "league/league_config.h"
#include "league/league_files.h"
#include "league/league_text.h"
#include "league/run_stamp.h"
#include "platform/data_directory.h"

namespace quorvan {

namespace {

using Kind = PathStatus::Kind;

// Seconds in a day: the bound for a stale run and the unit of ago's longest form.
constexpr std::int64_t kDay = 24 * 60 * 60;
// A directory to make, read and remove files in.
constexpr Access kEverything{.read = true, .write = true, .search = true};
constexpr Access kRead{.read = true};
constexpr Access kWrite{.write = true};

// True when the account's primary group or any of its supplementary groups is `group`.
bool inGroup(const Account& account, gid_t group) {
  for (gid_t own : account.groups) {
    if (own == group)
      return true;
  }
  return account.group == group;
}

// Falls back to the bare seconds when utcTimeText gives no text.
std::string utcTime(std::int64_t time) {
  return utcTimeText(time, "%Y-%m-%d %H:%M UTC").value_or(std::to_string(time));
}

// Each span rounds down to its unit: 7199 seconds is "119 minutes ago", 7200 is "2 hours ago",
// 172799 is "47 hours ago" and 172800 is "2 days ago". A negative span means the stamp is later
// than now.
std::string ago(std::int64_t seconds) {
  if (seconds < 0)
    return "in the future (the clocks disagree)";
  if (seconds < 2 * 60 * 60)
    return std::to_string(seconds / 60) + " minutes ago";
  if (seconds < 2 * kDay)
    return std::to_string(seconds / (60 * 60)) + " hours ago";
  return std::to_string(seconds / kDay) + " days ago";
}

// One pass of the check, built and run once for each call of checkLeagueSetup. It holds references
// to the caller's users and facts, so those must outlive it.
class SetupCheck {
 public:
  // data_ turns an empty data directory into ".", so the paths built from it stay relative to the
  // working directory.
  SetupCheck(const std::string& dataDirectory, const LeagueUsers& users, const AccessFacts& facts)
      : dataDirectory_(dataDirectory),
        data_(dataDirectory.empty() ? "." : dataDirectory),
        users_(users),
        facts_(facts),
        timer_(facts.account(users.timer)),
        mailer_(facts.account(users.mailer)) {}

  // The data directory is looked at first so that group_ and groupName_ are ready for later fixes.
  // The league's files are checked only when the directory is there, and the mailer, bulletin and
  // last-run checks run only when the settings read, since they need its paths.
  LeagueCheck run(std::int64_t now) {
    checkAccounts();
    const bool dataThere = checkDataDirectory();
    const LeagueConfigRead read = readLeagueConfig(dataDirectory_);
    if (read.state != LeagueConfigRead::State::kOk) {
      checkSettingsRead(read);
    } else {
      checkReadable(data_ + "/" + kLeagueConfigName, "league.cfg");
      summary_ = summary(read.config);
    }
    if (dataThere)
      checkLeagueFiles();
    if (read.state == LeagueConfigRead::State::kOk) {
      checkMailerDirectories(read.config);
      checkBulletin("bulletin_ansi", read.config.bulletinAnsi);
      checkBulletin("bulletin_plain", read.config.bulletinPlain);
      checkLastRun(now);
    }
    // lastRun_ is set only by a recent, sound run, so a stale or failed run adds nothing to the
    // summary.
    if (!lastRun_.empty())
      summary_ += "; the exchange last ran " + lastRun_;
    return {std::move(faults_), std::move(summary_)};
  }

 private:
  void fault(const std::string& what, const std::string& fix) {
    faults_.push_back(what + "; fix: " + fix);
  }
  static std::string shown(const std::string& path) { return shownName(path); }

  void checkAccounts() {
    if (!timer_)
      fault("the timer's user " + shown(users_.timer) + " does not exist",
            "name the user quorvan-league.service runs as (User=): quorvan-league check "
            "--timer-user NAME");
    if (!mailer_)
      fault("binkd's user " + shown(users_.mailer) + " does not exist",
            "name the user binkd runs as: quorvan-league check --binkd-user NAME");
  }

  // False when there is no directory to look into.
  bool checkDataDirectory() {
    // An empty setting means the working directory and is accepted; only a non-empty relative path
    // is a fault.
    if (!dataDirectory_.empty() && dataDirectory_.front() != '/')
      fault("QUORVAN_DATA (" + shown(dataDirectory_) +
                ") is not an absolute path, so the doors and the timer each find another "
                "directory",
            "QUORVAN_DATA=" + std::string(kPackageDataDirectory) +
                " (the full path, in the doors' and the timer's settings alike)");
    const PathStatus data = facts_.status(data_);
    // A missing directory ends this check early, leaving group_ at 0 and groupName_ at "games" for
    // the fixes that follow.
    if (data.error == ENOENT) {
      fault(
          "the data directory " + shown(data_) + " does not exist",
          "install -d -o " + users_.timer + " -g " + timerGroupName() + " -m 2775 " + shown(data_));
      return false;
    }
    if (!data.exists() || data.kind != Kind::kDirectory) {
      fault("the data directory " + shown(data_) + " " +
                (data.exists() ? "is not a directory" : std::strerror(data.error)),
            "set QUORVAN_DATA to the data directory (" + std::string(kPackageDataDirectory) +
                " from the package)");
      return false;
    }
    group_ = data.group;
    groupName_ = facts_.groupName(data.group);
    // 02070 is set-group-id plus the group's read, write and search bits; the check needs all four
    // bits.
    if ((data.mode & 02070) != 02070)
      fault("the data directory " + shown(data_) +
                " is not group-writable and set-group-id, so the doors' users cannot share "
                "the league's files",
            "chmod 2775 " + shown(data_));
    if (timer_ && !mayAccess(data, *timer_, kEverything)) {
      // Separates the two causes: the timer's user neither owns the directory nor is in its group,
      // or it has that standing but the mode bits deny it.
      if (data.owner != timer_->user && !inGroup(*timer_, data.group))
        fault("the timer's user " + shown(users_.timer) + " is not in the group " + groupName_ +
                  " of the data directory " + shown(data_),
              "chgrp " + timerGroupName() + " " + shown(data_) + " && chmod 2775 " + shown(data_) +
                  " (or adduser " + shown(users_.timer) + " " + groupName_ + ")");
      else
        fault("the timer's user " + shown(users_.timer) + " cannot write the data directory " +
                  shown(data_),
              "chmod 2775 " + shown(data_));
    }
    return true;
  }

  void checkSettingsRead(const LeagueConfigRead& read) {
    if (read.state == LeagueConfigRead::State::kAbsent)
      fault(leagueConfigFault(read, dataDirectory_),
            dataDirectory_.empty()
                ? "run the check with QUORVAN_DATA set to the board's data directory, or write "
                  "league.cfg there (man 1 quorvan-league)"
                : "write league.cfg there (man 1 quorvan-league)");
    else
      fault(leagueConfigFault(read, dataDirectory_), "edit that line of league.cfg");
  }

  void checkReadable(const std::string& path, const std::string& what) {
    const PathStatus file = facts_.status(path);
    if (timer_ && file.exists() && !mayAccess(file, *timer_, kRead))
      fault("the timer's user " + shown(users_.timer) + " cannot read " + what + " (" +
                shown(path) + ")",
            "chgrp " + groupName_ + " " + shown(path) + " && chmod g+r " + shown(path));
  }

  // The league's files are every user's of the group: a door of any of them adds to the
  // spool, the timer replaces the standings and appends to the log.
  void checkLeagueFiles() {
    for (const char* name : {kSpoolFileName, kStandingsFileName, kLeagueLogName, kLeagueLockName,
                             kRunStampName, kBadPacketsName}) {
      const std::string path = data_ + "/" + name;
      const PathStatus file = facts_.status(path);
      if (!file.exists())
        continue;
      // A directory among these names also needs the group's search bit (070); a plain file needs
      // read and write (060).
      const bool directory = file.kind == Kind::kDirectory;
      // Compared with group_, which is the data directory's group as read in checkDataDirectory.
      if (file.group != group_)
        fault(shown(path) + " belongs to the group " + facts_.groupName(file.group) +
                  ", not to the data directory's group " + groupName_,
              "chgrp " + groupName_ + " " + shown(path));
      const mode_t wanted = directory ? 070 : 060;
      if ((file.mode & wanted) != wanted)
        fault(shown(path) +
                  " is not group-writable, so the doors and the timer of other users of the "
                  "group cannot update it",
              std::string("chmod ") + (directory ? "g+rwx " : "g+rw ") + shown(path));
    }
  }

  void checkMailerDirectories(const LeagueConfig& config) {
    // One directory for both is reported on its own, and it ends the mailer check.
    if (config.outbound == config.inbound) {
      fault("outbound and inbound in league.cfg name one directory, " + shown(config.inbound),
            "give binkd's secure inbound for the league and the league's outbound each their "
            "own directory in league.cfg");
      return;
    }
    const PathStatus outbound = mailerDirectory("outbound", config.outbound);
    if (outbound.exists()) {
      const std::string fix = "chown " + shown(users_.mailer) + ":" + groupName_ + " " +
                              shown(config.outbound) + " && chmod 2770 " + shown(config.outbound);
      if (timer_ && !mayAccess(outbound, *timer_, kEverything))
        fault("the timer's user " + shown(users_.timer) + " cannot write the outbound " +
                  shown(config.outbound) + ", where it puts the packets and flow files",
              fix);
      // The group test runs only when binkd's user may already use the outbound, and it leaves out
      // root (uid 0).
      if (mailer_ && !mayAccess(outbound, *mailer_, kEverything))
        fault("binkd's user " + shown(users_.mailer) + " cannot write the outbound " +
                  shown(config.outbound) + ", where it removes what it sent",
              fix);
      else if (mailer_ && mailer_->user != 0 && !inGroup(*mailer_, outbound.group))
        fault("binkd's user " + shown(users_.mailer) + " is not in the group " +
                  facts_.groupName(outbound.group) + " of the outbound " + shown(config.outbound) +
                  ", so it cannot update the flow files the tool makes",
              "adduser " + shown(users_.mailer) + " " + facts_.groupName(outbound.group));
    }
    const PathStatus inbound = mailerDirectory("inbound", config.inbound);
    if (inbound.exists()) {
      const std::string fix = "chown " + shown(users_.mailer) + ":" + groupName_ + " " +
                              shown(config.inbound) + " && chmod 2770 " + shown(config.inbound);
      if (timer_ && !mayAccess(inbound, *timer_, kEverything))
        fault("the timer's user " + shown(users_.timer) +
                  " cannot read and remove the packets in the inbound " + shown(config.inbound),
              fix);
      if (mailer_ && !mayAccess(inbound, *mailer_, kEverything))
        fault("binkd's user " + shown(users_.mailer) + " cannot write the inbound " +
                  shown(config.inbound),
              fix);
    }
  }

  // The directory's status; a fault, and a status that does not exist, when it is missing
  // or not a directory.
  PathStatus mailerDirectory(const std::string& key, const std::string& path) {
    PathStatus status = facts_.status(path);
    if (status.error == ENOENT) {
      fault("the " + key + " " + shown(path) + " does not exist",
            "install -d -o " + shown(users_.mailer) + " -g " + groupName_ + " -m 2770 " +
                shown(path));
    } else if (!status.exists()) {
      fault(
          "the " + key + " " + shown(path) + " cannot be looked at: " + std::strerror(status.error),
          "check the directories above it, or " + key + " in league.cfg");
    } else if (status.kind != Kind::kDirectory) {
      fault("the " + key + " " + shown(path) + " is not a directory",
            "name binkd's " + key + " directory with " + key + " in league.cfg");
      // With ENOTDIR set, the callers' exists() test skips the access checks on a path that is not
      // a directory.
      status.error = ENOTDIR;
    }
    return status;
  }

  void checkBulletin(const std::string& key, const std::string& path) {
    if (path.empty())
      return;
    if (path.front() != '/') {
      fault(key + " (" + shown(path) +
                ") is not an absolute path, so import writes it wherever it is run",
            "give " + key + " its full path in league.cfg");
      return;
    }
    // For "/srv/bbs/bull.ans" the directory is "/srv/bbs"; for "/bull.ans" it is "", which is
    // looked at as "/".
    const std::string directory = path.substr(0, path.rfind('/'));
    const std::string shownDirectory = directory.empty() ? "/" : shown(directory);
    const PathStatus file = facts_.status(path);
    const PathStatus parent = facts_.status(directory.empty() ? "/" : directory);
    if (!parent.exists() || parent.kind != Kind::kDirectory) {
      fault("the directory " + shownDirectory + " of " + key + " does not exist",
            "mkdir -p " + shownDirectory + " (or another " + key + " in league.cfg)");
      return;
    }
    if (!timer_)
      return;
    // Write access to an existing file is enough; otherwise the timer's user needs read, write and
    // search on the directory to make the file there.
    const bool fileWritable =
        file.exists() && file.kind != Kind::kDirectory && mayAccess(file, *timer_, kWrite);
    if (!fileWritable && !mayAccess(parent, *timer_, kEverything))
      fault("the timer's user " + shown(users_.timer) + " cannot write " + key + " (" +
                shown(path) + ")",
            "chgrp " + groupName_ + " " + shownDirectory + " && chmod g+rwx " + shownDirectory);
  }

  void checkLastRun(std::int64_t now) {
    const std::string path = data_ + "/" + kRunStampName;
    // Each state other than kRead reports its own fault and returns, so the age test below sees
    // only a stamp that was read.
    const RunStampRead read = readRunStamp(dataDirectory_);
    switch (read.state) {
      case RunStampRead::State::kNever:
        fault("the league's exchange never ran here (there is no " + shown(path) + ")",
              "systemctl enable --now quorvan-league.timer (or the cron line in the sysop's "
              "guide)");
        return;
      case RunStampRead::State::kDamaged:
        fault(shown(path) + " is damaged", "rm " + shown(path) + " (the next run writes it anew)");
        return;
      case RunStampRead::State::kUnreadable:
        fault(shown(path) + " cannot be read: " + std::strerror(read.error),
              "chgrp " + groupName_ + " " + shown(path) + " && chmod g+rw " + shown(path));
        return;
      case RunStampRead::State::kRead:
        break;
    }
    const RunStamp& stamp = read.stamp;
    const std::string when = "quorvan-league " + stamp.command + " at " + utcTime(stamp.time) +
                             ", " + ago(now - stamp.time);
    // More than 86400 seconds since the stamp is a fault even when that run succeeded; a failed
    // run within the day is reported with its problem.
    if (now - stamp.time > kDay)
      fault("the league's exchange has not run for more than a day (last " + when + ")",
            "systemctl enable --now quorvan-league.timer; journalctl -u quorvan-league says why "
            "it stopped");
    else if (!stamp.ok())
      fault("the league's exchange failed when it last ran (" + when + "): " + stamp.problem,
            "see to what it says, then systemctl start quorvan-league.service");
    else
      lastRun_ = ago(now - stamp.time);
  }

  // The group the install fix names: the timer's primary group, or the user's name when that
  // account does not exist.
  std::string timerGroupName() const {
    return timer_ ? facts_.groupName(timer_->group) : shown(users_.timer);
  }

  // A hub reports its member count with the right singular or plural; a member names its hub
  // instead.
  std::string summary(const LeagueConfig& config) const {
    std::string text = config.address.text() + ", ";
    if (config.isHub())
      text += "the hub of " + config.league + " with " + std::to_string(config.members.size()) +
              (config.members.size() == 1 ? " member" : " members");
    else
      text += "a member of " + config.league + " (hub " + config.hub.text() + ")";
    return text;
  }

  std::string dataDirectory_;
  std::string data_;  // the path to look at ("." for the working directory)
  const LeagueUsers& users_;
  const AccessFacts& facts_;
  std::optional<Account> timer_, mailer_;
  // Stays 0 when the data directory could not be looked at.
  gid_t group_ = 0;  // the data directory's group, the doors'
  // Quoted in fixes as the group to use, even when the data directory could not be read.
  std::string groupName_ = "games";
  std::vector<std::string> faults_;
  std::string summary_;
  std::string lastRun_;
};

}  // namespace

LeagueCheck checkLeagueSetup(const std::string& dataDirectory, std::int64_t now,
                             const LeagueUsers& users, const AccessFacts& facts) {
  return SetupCheck(dataDirectory, users, facts).run(now);
}

LeagueToolOutcome runLeagueCheck(const std::vector<std::string>& options,
                                 const std::string& dataDirectory, std::int64_t now,
                                 const AccessFacts& facts) {
  LeagueUsers users;
  // Options are read in pairs. A flag without a non-empty name after it, or any other word,
  // returns the usage exit with nothing checked.
  for (std::size_t i = 0; i < options.size(); i += 2) {
    const bool named = i + 1 < options.size() && !options[i + 1].empty();
    if (named && options[i] == "--timer-user")
      users.timer = options[i + 1];
    else if (named && options[i] == "--binkd-user")
      users.mailer = options[i + 1];
    else
      return {kLeagueUsage, "",
              "quorvan-league: check takes --timer-user NAME and --binkd-user NAME only\n"};
  }
  LeagueCheck check = checkLeagueSetup(dataDirectory, now, users, facts);
  // Exit 0 only with no faults; otherwise the faults go to standard output, one per line, with
  // kLeagueFailed.
  if (check.faults.empty())
    return {0, "all well: " + check.summary + "\n", ""};
  std::string out;
  for (const std::string& line : check.faults)
    out += line + "\n";
  return {kLeagueFailed, std::move(out), ""};
}

}  // namespace quorvan
