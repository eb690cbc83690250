// SPDX-License-Identifier: LGPL-3.0-or-later
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bridge/config/Config.h"
#include "testing/files/EnvironmentVariable.h"
#include "testing/files/Files.h"
#include "testing/files/OrdinaryUser.h"

using bridge::PacsSettings;

using namespace velmora;

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList linesOf(const QString& error) { return error.split(QLatin1Char('\n')); }

class Config : public ::testing::Test {
 protected:
  base::Result<bridge::Config> read(const QByteArray& contents, mode_t mode = 0600) const {
    QFile::remove(path());
    testkit::writeFile(path(), contents);
    EXPECT_EQ(::chmod(QFile::encodeName(path()).constData(), mode), 0);
    return bridge::readConfig(path());
  }
  QString path() const { return folder_.filePath(text("velmora-link.conf")); }
  /// The complaints without the path in front of them.
  QString complaints(const QByteArray& contents) const {
    QStringList lines = linesOf(read(contents).error());
    for (QString& line : lines) {
      EXPECT_TRUE(line.startsWith(path() + QLatin1Char(':'))) << qPrintable(line);
      line = line.mid(path().size() + 1).trimmed();
    }
    return lines.join(QLatin1Char('\n'));
  }

  QTemporaryDir folder_;
};

/// The least that a configuration says.
const QByteArray Least = "[pacs]\nhost = pacs.example\n[link]\napplications = org.velmora.growth\n";
/// The same with a line more in [pacs], which is the file's third.
QByteArray withPacs(const QByteArray& line) {
  return "[pacs]\nhost = pacs.example\n" + line + "\n[link]\napplications = org.velmora.growth\n";
}

}  // namespace

TEST_F(Config, TakesEveryKey) {
  const auto result = read(
      "\xef\xbb\xbf# how we reach it\r\n"
      "[pacs]\r\n"
      "kind = web\r\n"
      "host=10.1.2.3\r\n"
      "  port =  11112\r\n"
      "called-ae-title = MAIN ARCHIVE\r\n"
      "calling-ae-title = ROOM_4\r\n"
      "url = https://pacs.example:8443/dicom-web\r\n"
      "user = velmora\r\n"
      "password = p=ss # \"w\xc3\xb6rd\" \\n ;\r\n"
      "timeout = 7\r\n"
      "; and then\r\n"
      "[ link ]\r\n"
      "applications = org.velmora.growth , org.example.second-one\r\n"
      "charts-without-patient = org.example.second-one\r\n"
      "\r\n"
      "[spool]\r\n"
      "folder = /var/spool/velmora//link/\r\n");
  ASSERT_TRUE(result.ok()) << qPrintable(result.error());
  const PacsSettings& pacs = result->pacs;
  EXPECT_EQ(pacs.kind, PacsSettings::Kind::Web);
  EXPECT_EQ(pacs.host, text("10.1.2.3"));
  EXPECT_EQ(pacs.port, 11112);
  EXPECT_EQ(pacs.calledAETitle, text("MAIN ARCHIVE"));
  EXPECT_EQ(pacs.callingAETitle, text("ROOM_4"));
  EXPECT_EQ(pacs.url, QUrl(text("https://pacs.example:8443/dicom-web")));
  EXPECT_EQ(pacs.user, text("velmora"));
  EXPECT_EQ(pacs.password, text("p=ss # \"wörd\" \\n ;"));
  EXPECT_EQ(pacs.timeout, std::chrono::seconds(7));
  EXPECT_EQ(result->applications, QStringList({text("org.velmora.growth"), text("org.example.second-one")}));
  EXPECT_EQ(result->chartsWithoutPatient, QStringList{text("org.example.second-one")});
  EXPECT_EQ(result->spoolFolder, text("/var/spool/velmora/link"));
}

TEST_F(Config, FillsInWhatIsNotSaid) {
  const auto result = read(Least);
  ASSERT_TRUE(result.ok()) << qPrintable(result.error());
  EXPECT_EQ(result->pacs.kind, PacsSettings::Kind::Dimse);
  EXPECT_EQ(result->pacs.port, 104);
  EXPECT_EQ(result->pacs.calledAETitle, text("ANY-SCP"));
  EXPECT_EQ(result->pacs.callingAETitle, text("VELMORALINK"));
  EXPECT_EQ(result->pacs.timeout, std::chrono::seconds(30));
}

TEST_F(Config, FindsItsFoldersAsTheDesktopHasThem) {
  {
    const testkit::EnvironmentVariable state("XDG_STATE_HOME", "/srv/state");
    const testkit::EnvironmentVariable config("XDG_CONFIG_HOME", "/srv/config");
    EXPECT_EQ(read(Least)->spoolFolder, text("/srv/state/velmora-link"));
    EXPECT_EQ(bridge::configPath(), text("/srv/config/velmora-link/velmora-link.conf"));
  }
  // A relative one counts as none.
  const testkit::EnvironmentVariable state("XDG_STATE_HOME", "state");
  const testkit::EnvironmentVariable config("XDG_CONFIG_HOME", "");
  EXPECT_EQ(read(Least)->spoolFolder, QDir::homePath() + text("/.local/state/velmora-link"));
  EXPECT_EQ(bridge::configPath(), QDir::homePath() + text("/.config/velmora-link/velmora-link.conf"));
  EXPECT_EQ(read(Least + "[spool]\nfolder = ~/charts\n")->spoolFolder, QDir::homePath() + text("/charts"));
}

TEST_F(Config, TheExampleIsInOrderAndSaysWhatIsTheCaseAnyway) {
  QFile example(text(VELMORA_LINK_EXAMPLE));
  ASSERT_TRUE(example.open(QIODevice::ReadOnly));
  const QByteArray contents = example.readAll();
  const auto result = read(contents, 0644);
  ASSERT_TRUE(result.ok()) << qPrintable(result.error());
  EXPECT_EQ(result->pacs.port, 4242);
  EXPECT_EQ(result->applications, QStringList{text("org.velmora.growth")});
  const QString spool = result->spoolFolder;

  // What it shows behind a "#" is in order, too.
  QByteArray all = contents;
  for (const char* key : {"url", "user", "password", "folder"}) {
    const QByteArray hidden = QByteArray("\n# ") + key + " = ";
    ASSERT_EQ(all.count(hidden), 1) << key;
    all.replace(hidden, QByteArray("\n") + key + " = ");
  }
  const testkit::EnvironmentVariable state("XDG_STATE_HOME", "");
  const auto whole = read(all);
  EXPECT_TRUE(whole.ok()) << qPrintable(whole.error());
  EXPECT_EQ(whole->spoolFolder, QDir::homePath() + text("/.local/state/velmora-link"));
}

TEST_F(Config, SaysWhatIsWrongAndInWhichLine) {
  struct Case {
    QByteArray contents;
    const char* complaint;
  };
  const Case cases[] = {
      {withPacs("hots = x"), "3: there is no \"hots\" in [pacs]"},
      {withPacs("folder = /x"), "3: there is no \"folder\" in [pacs]"},
      {withPacs("host = b"), "3: \"host\" has a value already, in line 2"},
      {Least + "[pacs]\nhost = b\n", "6: \"host\" has a value already, in line 2"},
      {Least + "[spol]\nfolder = /x\n", "6: there is no section [spol]"},
      {Least + "[spool\n", "5: a section is written [name]"},
      {Least + "[]\n", "5: a section is written [name]"},
      {"host = x\n" + Least, "1: \"host\" stands in no section"},
      {withPacs("port"), "3: this is neither a [section] nor key = value"},
      {withPacs("port ="), "3: \"port\" has no value"},
      {withPacs("port = 0"), "3: \"port\" is not a whole number from 1 to 65535"},
      {withPacs("port = 65536"), "3: \"port\" is not a whole number from 1 to 65535"},
      {withPacs("port = 104x"), "3: \"port\" is not a whole number from 1 to 65535"},
      {withPacs("port = 99999999999999999999"), "3: \"port\" is not a whole number from 1 to 65535"},
      {withPacs("timeout = 0"), "3: \"timeout\" is not a whole number of seconds from 1 to 600"},
      {withPacs("timeout = 601"), "3: \"timeout\" is not a whole number of seconds from 1 to 600"},
      {withPacs("kind = DIMSE"), "3: \"kind\" is not \"dimse\" or \"web\""},
      {withPacs("called-ae-title = SEVENTEEN.LETTERS"),
       "3: \"called-ae-title\" is not an AE title: 1 to 16 letters, digits and signs, no backslash, plain "
       "ASCII"},
      {withPacs("calling-ae-title = A\\B"),
       "3: \"calling-ae-title\" is not an AE title: 1 to 16 letters, digits and signs, no backslash, plain "
       "ASCII"},
      {withPacs("calling-ae-title = R\xc3\x96NTGEN"),
       "3: \"calling-ae-title\" is not an AE title: 1 to 16 letters, digits and signs, no backslash, plain "
       "ASCII"},
      {withPacs("url = ftp://pacs.example/"),
       "3: \"url\" is not the address of a DICOMweb service, as in https://pacs.example/dicom-web"},
      {withPacs("url = https:///dicom-web"),
       "3: \"url\" is not the address of a DICOMweb service, as in https://pacs.example/dicom-web"},
      {withPacs("url = https://pacs.example/?a=b"),
       "3: \"url\" is not the address of a DICOMweb service, as in https://pacs.example/dicom-web"},
      {withPacs("url = https://me:secret@pacs.example/"),
       "3: \"url\" has a user or password in it: \"user\" and \"password\" are keys of their own"},
      {withPacs("user = a:b"), "3: \"user\" has a colon in it"},
      {withPacs("password = x"), "\"user\" is missing in [pacs], and there is a \"password\""},
      {withPacs("port = 1\x01"), "3: there is a control character in this line"},
      {withPacs("# \xff"), "3: this line is not UTF-8"},
      {withPacs("# \xc3"), "3: this line is not UTF-8"},
      {"[pacs]\nhost = a:104\n[link]\napplications = a.b\n",
       "2: \"host\" is not the name of a host or an IPv4 address (the port is a key of its own)"},
      {"[pacs]\nhost = " + QByteArray(58, 'a') + "\n[link]\napplications = a.b\n",
       "2: \"host\" has more than 57 characters: write the IPv4 address in its place"},
      {"[pacs]\nhost = -x\n[link]\napplications = a.b\n",
       "2: \"host\" is not the name of a host or an IPv4 address (the port is a key of its own)"},
      {"[pacs]\nhost = a\n[link]\napplications = a.b,\n",
       "4: \"applications\" names \"\", which is no bundle identifier"},
      {"[pacs]\nhost = a\n[link]\napplications = a.b, a/c\n",
       "4: \"applications\" names \"a/c\", which is no bundle identifier"},
      {"[pacs]\nhost = a\n[link]\napplications = a.b\ncharts-without-patient = a.b, c.d\n",
       "\"c.d\" is missing in \"applications\", and stands in \"charts-without-patient\""},
      {"[pacs]\nhost = a\n[link]\napplications = a.b, a.b\n", "4: \"applications\" names \"a.b\" twice"},
      {Least + "[spool]\nfolder = charts\n",
       "6: \"folder\" is not a folder's whole path, from \"/\" or \"~/\" on"},
      {"", "\"host\" is missing in [pacs]\n\"applications\" is missing in [link]"},
      {withPacs("kind = web"), "\"url\" is missing in [pacs]"},
      {withPacs("hots = x\nport = 0"),
       "3: there is no \"hots\" in [pacs]\n4: \"port\" is not a whole number from 1 to 65535"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(complaints(each.contents), text(each.complaint)) << each.contents.constData();
  }
}

TEST_F(Config, APasswordIsForTheUserAloneToRead) {
  const QByteArray secret = withPacs("user = u\npassword = secret");
  EXPECT_TRUE(read(secret, 0600).ok());
  EXPECT_TRUE(read(secret, 0400).ok());
  for (const mode_t mode : {0640U, 0604U, 0620U, 0644U, 0666U}) {
    const QStringList errors = linesOf(read(secret, mode).error());
    ASSERT_EQ(errors.size(), 1) << mode;
    EXPECT_TRUE(errors.first().endsWith(text("chmod 600 ") + path())) << qPrintable(errors.first());
    EXPECT_FALSE(errors.first().contains(text("secret")));
  }
  EXPECT_TRUE(read(Least, 0644).ok());
}

TEST_F(Config, AMissingFileIsToldWithWhereAnExampleIs) {
  const auto result = bridge::readConfig(path());
  EXPECT_TRUE(result.error().startsWith(path() + text(": there is no such file")));
  EXPECT_TRUE(result.error().endsWith(text("/share/velmora-link/velmora-link.conf.example")));
}

TEST_F(Config, WhatIsNoFileIsNotOpened) {
  ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
  EXPECT_EQ(bridge::readConfig(path()).error(), path() + text(": this is not a file"));
  EXPECT_EQ(bridge::readConfig(folder_.path()).error(), folder_.path() + text(": this is not a file"));
}

TEST_F(Config, AFileThatMayNotBeReadSaysSo) {
  std::ignore = read(Least, 0000);
  const testkit::OrdinaryUser user(folder_.path());
  const QString error = bridge::readConfig(path()).error();
  EXPECT_TRUE(error.startsWith(path() + text(": cannot be read: "))) << qPrintable(error);
}

TEST_F(Config, GivesALargeChartTheTimeThatASlowLineTakes) {
  const PacsSettings pacs;
  EXPECT_EQ(pacs.timeFor(0), std::chrono::seconds(30));
  EXPECT_EQ(pacs.timeFor(3 * 1024 * 1024), std::chrono::seconds(30 + 96));
}

TEST_F(Config, IsBoundedInSizeAndInComplaints) {
  const QByteArray comment = "#" + QByteArray(1022, 'x') + "\n";
  QByteArray contents = Least;
  while (contents.size() + comment.size() <= 64 * 1024) contents += comment;
  EXPECT_TRUE(read(contents).ok());
  EXPECT_EQ(complaints(contents + comment), text("is larger than 64 KiB"));

  const QStringList errors = linesOf(read(QByteArray("nonsense\n").repeated(1000)).error());
  ASSERT_EQ(errors.size(), 21);
  EXPECT_EQ(errors.last(), path() + text(": and 980 more"));

  QByteArray many = "a.a0";
  for (int i = 1; i <= 100; ++i) many += ", a.a" + QByteArray::number(i);
  EXPECT_EQ(complaints("[pacs]\nhost = a\n[link]\napplications = " + many + "\n"),
            text("4: \"applications\" names more than 100 applications"));
}
