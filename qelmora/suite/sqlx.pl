#!/usr/bin/perl
# The editor's SQL command runs this script on the selected text, which it has written
# to "sql.dat" beside itself, always in UTF-8, each character as the document spells it:
#   perl sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT KANJI
# DRIVER is the Database of the editor's options, a DBI driver name in any case
# (Mysql, Pg, Oracle, SQLite; MariaDB is reached through DBD::mysql). HOST may carry a
# port ("db.example:3307") or, for MySQL and PostgreSQL, be the path of a local socket
# (MySQL) or socket folder (PostgreSQL). COMMIT is 1 to commit and 0 to roll back;
# KANJI is the editor's Kanji Code (Dbknj) of this run, which names the code the
# database keeps its text in:
#   UTF8   the text goes to the driver as characters (its Unicode mode; MySQL's
#          utf8mb4);
#   SJIS   as Shift_JIS bytes (Windows code page 932; MySQL's cp932), EUC as EUC-JP
#          bytes (MySQL's ujis), JIS as ISO-2022-JP bytes (SQLite only: no server
#          has a connection character set for it); what the database gives back is
#          read in that code.
# The editor hands the text in UTF-8 because every code it can write reads back here
# as the same characters; only the step into the database's code can lose one. So a
# character that code cannot hold, or would give back as another character (¥ goes
# out as the byte 5C, a backslash; JIS turns half-width katakana full-width), is
# refused, naming it and its line, before the database is opened. Seven JIS X 0208
# cells have two Unicode spellings, one in code page 932's table and one in the
# others' (～ 〜, ∥ ‖, － −, ― —, ￠ ¢, ￡ £, ￢ ¬): either goes out as the cell, which
# is the character itself in every one of these codes. A Kanji Code it does not know,
# or a "sql.dat" that is not UTF-8, is refused as well.
#
# SQLite reads statements in UTF-8 only, so in the other codes its statements are
# rewritten where a byte of the code could be read as SQL: a name holding Japanese
# goes in double quotes (本 is 96 7B in Shift_JIS, and 7B is "{"; JIS writes every
# character in ASCII bytes), and a quote byte inside a quoted text or name is
# doubled, so SQLite keeps it as a byte of the text. Double-quoted text is then a name
# only, never a string, so a misspelt name is an error, not a string.
#
# Statements are separated by ";" at a line end. A query prints its column names, a
# line of "-" and one line per row, columns separated by tabs. Everything is printed
# in UTF-8, which the editor's console reads as UTF-8 in SQL runs; the database's
# messages are read in its code first.
#
# An SQLite database is opened only when it exists (a mistyped name never leaves a new
# empty database behind), through a URI whose path is escaped, so that no character of
# the name can add connection attributes; for other drivers a ";" in the database or
# host name is refused for the same reason.
use strict;
use warnings;
use DBI;
use Encode qw(decode encode);

binmode(STDOUT, ':encoding(UTF-8)');
binmode(STDERR, ':encoding(UTF-8)');
die "usage: sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT KANJI\n" unless @ARGV == 7;
# Arguments come in the system's code, UTF-8.
my ($driver, $host, $database, $user, $password, $commit, $kanji) =
    map { my $s = $_; decode('UTF-8', $s) } @ARGV;

my %drivers = (mysql => 'mysql', mariadb => 'mysql', pg => 'Pg', postgresql => 'Pg', oracle => 'Oracle',
               sqlite => 'SQLite');
$driver = $drivers{lc $driver} // $driver;

my %codes = (SJIS => 'cp932', EUC => 'euc-jp', JIS => 'iso-2022-jp', UTF8 => '', 'UTF-8' => '');
my $code = $codes{uc $kanji};
die "sqlx.pl: the Kanji Code \"$kanji\" is not one it knows (SJIS, EUC, JIS, UTF8); the database was not touched.\n"
    unless defined $code;
# The connection's character set on the servers, by Kanji Code.
my %server_code = (mysql => {SJIS => 'cp932', EUC => 'ujis', UTF8 => 'utf8mb4', 'UTF-8' => 'utf8mb4'},
                   Pg    => {SJIS => 'SJIS', EUC => 'EUC_JP', UTF8 => 'UTF8', 'UTF-8' => 'UTF8'});
die "sqlx.pl: $driver has no connection character set for the Kanji Code \"$kanji\" (choose SJIS, EUC or UTF8); "
    . "the database was not touched.\n"
    if $server_code{$driver} && !$server_code{$driver}{uc $kanji};

open(my $in, '<:raw', 'sql.dat') or die "sqlx.pl: cannot read sql.dat: $!\n";
my $bytes = do { local $/; <$in> };
close($in);
my $text = eval { decode('UTF-8', $bytes, Encode::FB_CROAK) };
die "sqlx.pl: sql.dat is not UTF-8 text; the database was not touched.\n" unless defined $text;

my %same_cell = ("\x{FF5E}" => "\x{301C}", "\x{2225}" => "\x{2016}", "\x{FF0D}" => "\x{2212}",
                 "\x{2015}" => "\x{2014}", "\x{FFE0}" => "\x{A2}", "\x{FFE1}" => "\x{A3}", "\x{FFE2}" => "\x{AC}");
%same_cell = (%same_cell, reverse %same_cell);

# The character in the database's code, or undef when it has no form there; *$back is
# what that form reads back as.
sub in_code {
    my ($c, $back) = @_;
    my $out = eval { encode($code, $c, Encode::FB_CROAK | Encode::LEAVE_SRC) };
    $$back = defined $out ? decode($code, $out) : undef;
    return defined $$back && $$back eq $c ? $out : undef;
}

# Each character in the spelling the code's table holds for its cell.
my %spelled;
if ($code ne '') {
    my $line = 1;
    my $break = $text =~ /\n/ ? "\n" : "\r";
    for my $c (split //, $text) {
        $line++ if $c eq $break;
        next if ord($c) < 0x80 || exists $spelled{$c};
        my $partner = $same_cell{$c};
        my $back;
        if (defined in_code($c, \$back)) {
            $spelled{$c} = $c;
        } elsif (defined $partner && defined in_code($partner, \my $unused)) {
            $spelled{$c} = $partner;
        } else {
            my $named = sprintf('the character "%s" (U+%04X)', $c, ord $c);
            my $where = sprintf('%s (%s), the database\'s Kanji Code', uc $kanji, $code);
            die "sqlx.pl: line $line: "
                . (defined $back ? "$named would come back from $where, as \"$back\" ("
                                   . join(' ', map { sprintf 'U+%04X', ord } split //, $back) . ')'
                                 : "$named has no form in $where")
                . "; the database was not touched.\n";
        }
    }
}

sub to_code {
    my ($s) = @_;
    $s =~ s{([^\x00-\x7F])}{$spelled{$1}}g;
    return encode($code, $s);
}

# A quoted text or name of SQLite in the code: each piece between escaped quotes in
# the code, a quote byte that the code wrote doubled; one left open stays open.
sub quoted_in_code {
    my ($quote, $body, $closed) = @_;
    return $quote . join($quote x 2, map { (my $b = to_code($_)) =~ s/\Q$quote\E/$quote$quote/g; $b }
                                     split(/\Q$quote$quote\E/, $body, -1)) . ($closed ? $quote : '');
}

# A statement for SQLite's UTF-8 parser with the text in the code (see above).
sub sqlite_statement {
    my ($sql) = @_;
    my $out = '';
    while ($sql =~ m{\G(?:'((?:[^']|'')*)('?)|"((?:[^"]|"")*)("?)|\[([^\]]*)(\]?)|`((?:[^`]|``)*)(`?)
                        |(--[^\n]*|/\*.*?(?:\*/|\z))|([A-Za-z0-9_\$\x{80}-\x{10FFFF}]+)|(.))}gsx) {
        my ($literal, $name, $bracketed, $backquoted, $comment, $word, $other) = ($1, $3, $5, $7, $9, $10, $11);
        my $closed = $2 || $4 || $6 || $8;
        if (defined $literal) {
            $out .= quoted_in_code("'", $literal, $closed);
        } elsif (defined $name) {
            $out .= quoted_in_code('"', $name, $closed);
        } elsif (defined $bracketed) {
            $out .= quoted_in_code('"', $bracketed =~ s/"/""/gr, $closed);
        } elsif (defined $backquoted) {
            $out .= quoted_in_code('"', $backquoted =~ s/``/`/gr =~ s/"/""/gr, $closed);
        } elsif (defined $comment) {
            $out .= to_code($comment);
        } elsif (defined $word) {
            $out .= $word =~ /[^\x00-\x7F]/ ? quoted_in_code('"', $word, 1) : $word;
        } else {
            $out .= $other;
        }
    }
    # Bytes of the code, as SQLite is to read them.
    utf8::downgrade($out);
    return $out;
}

my $port;
$port = $1 if $host =~ s/:(\d+)\z//;
my $dsn;
if ($driver eq 'SQLite') {
    die "sqlx.pl: the database $database does not exist; the script opens existing databases only.\n"
        unless -f $ARGV[2];
    (my $path = $ARGV[2]) =~ s{([^A-Za-z0-9\-._~/])}{sprintf('%%%02X', ord $1)}ge;
    $dsn = "dbi:SQLite:uri=file:$path?mode=rw";
} else {
    die "sqlx.pl: a \";\" in the database or host name would add connection attributes; it is refused.\n"
        if "$database$host" =~ /;/;
    my $place = $driver eq 'mysql' && $host =~ m{^/} ? "mysql_socket=$host" : "host=$host";
    $dsn = "dbi:$driver:database=$database;$place" . (defined $port ? ";port=$port" : '');
    $dsn = encode('UTF-8', $dsn);
}
# In UTF8 text goes to and comes from the database as characters; otherwise as bytes
# in the database's code.
my %unicode = (SQLite => {sqlite_unicode => 1}, mysql => {mysql_enable_utf8mb4 => 1}, Pg => {pg_enable_utf8 => 1});
my %mode = $code eq '' ? %{$unicode{$driver} // {}} : ();
# The server reads the statement in the connection's character set; DBD::mysql's own
# scan for placeholders would take the trail byte 5C of a Shift_JIS character for an
# escape and a "?" in a later text for a placeholder, bound as NULL.
$mode{mysql_server_prepare} = 1 if $driver eq 'mysql';
my $from_database = sub {
    my ($s) = @_;
    return 'NULL' unless defined $s;
    return $s if utf8::is_utf8($s);
    my $read = eval { decode($code eq '' ? 'UTF-8' : $code, $s, Encode::FB_CROAK | Encode::LEAVE_SRC) };
    return $read // decode('UTF-8', $s);
};

# Before the connection's character set is set, a server speaks UTF-8, and names in
# its messages are the ones given here.
my $dbh = eval {
    DBI->connect($dsn, encode('UTF-8', $user), encode('UTF-8', $password),
                 {RaiseError => 1, PrintError => 0, AutoCommit => 0, %mode});
};
unless ($dbh) {
    my $error = $@ || "sqlx.pl: cannot connect to $database\n";
    die utf8::is_utf8($error) ? $error : eval { decode('UTF-8', $error, Encode::FB_CROAK) } // decode('latin1', $error);
}
my $to_database = sub { $code eq '' ? $_[0] : $driver eq 'SQLite' ? sqlite_statement($_[0]) : to_code($_[0]) };

my $ok = eval {
    if ($driver eq 'mysql') {
        $dbh->do("SET NAMES $server_code{mysql}{uc $kanji}");
    } elsif ($driver eq 'Pg') {
        $dbh->do("SET client_encoding TO '$server_code{Pg}{uc $kanji}'");
    } elsif ($driver eq 'SQLite' && $code ne '') {
        require DBD::SQLite::Constants;
        $dbh->sqlite_db_config(DBD::SQLite::Constants::SQLITE_DBCONFIG_DQS_DML(), 0);
        $dbh->sqlite_db_config(DBD::SQLite::Constants::SQLITE_DBCONFIG_DQS_DDL(), 0);
    }
    for my $sql (grep { /\S/ } split /;[ \t]*(?:\r\n|\r|\n|\z)/, $text) {
        my $sth = $dbh->prepare($to_database->($sql));
        $sth->execute();
        if ($sth->{NUM_OF_FIELDS}) {
            my @names = map { $from_database->($_) } @{$sth->{NAME}};
            print "\n", join("\t", @names), "\n", '-' x 40, "\n";
            while (my @row = $sth->fetchrow_array()) {
                print join("\t", map { $from_database->($_) } @row), "\n";
            }
        } else {
            printf "%s rows\n", $sth->rows;
        }
    }
    1;
};
my $error = $@;
if ($ok && $commit eq '1') {
    $dbh->commit();
    print "commit\n";
} else {
    $dbh->rollback();
    print "rollback\n";
}
$dbh->disconnect();
die $from_database->($error) unless $ok;
