#!/usr/bin/perl
# The editor's SQL command runs this script on the selected text, which it has written
# to "sql.dat" beside itself, always in UTF-8:
#   perl sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT KANJI
# DRIVER is a DBI driver name (SQLite, mysql, Pg, Oracle); COMMIT is 1 to commit and
# 0 to roll back; KANJI is the editor's Kanji Code (Dbknj) of this run, which names
# the code the database keeps its text in:
#   UTF8   the text goes to the driver as characters (its Unicode mode);
#   SJIS   as Shift_JIS bytes (Windows code page 932), EUC as EUC-JP bytes,
#   JIS    as ISO-2022-JP bytes; what the database gives back is read in that code.
# The editor hands the text in UTF-8 because every code it can write reads back here
# as the same characters; only the step into the database's code can lose one. So a
# character that code cannot hold (or would hold as another one, as JIS turns
# half-width katakana full-width) is refused, naming it and its line, before the
# database is opened. A Kanji Code it does not know, or a "sql.dat" that is not
# UTF-8, is refused as well.
#
# Statements are separated by ";" at a line end. A query prints its column names, a
# line of "-" and one line per row, columns separated by tabs. Everything is printed
# in UTF-8, which the editor's console reads as UTF-8 in SQL runs.
#
# An SQLite database is opened only when it exists (a mistyped name never leaves a new
# empty database behind), through a URI whose path is escaped, so that no character of
# the name can add connection attributes; for other drivers a ";" in the database or
# host name is refused for the same reason.
use strict;
use warnings;
use DBI;
use Encode qw(decode encode);

die "usage: sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT KANJI\n" unless @ARGV == 7;
my ($driver, $host, $database, $user, $password, $commit, $kanji) = @ARGV;
binmode(STDOUT, ':encoding(UTF-8)');
binmode(STDERR, ':encoding(UTF-8)');

my %codes = (SJIS => 'cp932', EUC => 'euc-jp', JIS => 'iso-2022-jp', UTF8 => '', 'UTF-8' => '');
my $code = $codes{uc $kanji};
die "sqlx.pl: the Kanji Code \"$kanji\" is not one it knows (SJIS, EUC, JIS, UTF8); the database was not touched.\n"
    unless defined $code;

open(my $in, '<:raw', 'sql.dat') or die "sqlx.pl: cannot read sql.dat: $!\n";
my $bytes = do { local $/; <$in> };
close($in);
my $text = eval { decode('UTF-8', $bytes, Encode::FB_CROAK) };
die "sqlx.pl: sql.dat is not UTF-8 text; the database was not touched.\n" unless defined $text;

# Six JIS X 0208 cells have two Unicode spellings: the editor and code page 932 write
# the first, the EUC-JP and ISO-2022-JP tables know only the second.
my %jis_spelling = ("\x{FF5E}" => "\x{301C}", "\x{2225}" => "\x{2016}", "\x{FF0D}" => "\x{2212}",
                    "\x{FFE0}" => "\x{A2}", "\x{FFE1}" => "\x{A3}", "\x{FFE2}" => "\x{AC}");
my %cp932_spelling = reverse %jis_spelling;
my %spelling = $code eq 'cp932' ? %cp932_spelling : %jis_spelling;

# The text in the database's code: each character in the spelling its table knows.
sub respelled {
    my ($s) = @_;
    $s =~ s{([^\x00-\x7F])}{$spelling{$1} // $1}ge;
    return $s;
}

# Every character must come back from the database's code as itself.
if ($code ne '') {
    my %kept;
    my $line = 1;
    my $break = $text =~ /\n/ ? "\n" : "\r";
    for my $c (split //, respelled($text)) {
        $line++ if $c eq $break;
        next if ord($c) < 0x80 || $kept{$c};
        my $out = eval { encode($code, $c, Encode::FB_CROAK | Encode::LEAVE_SRC) };
        if (!defined $out || decode($code, $out) ne $c) {
            die sprintf("sqlx.pl: line %d: the character \"%s\" (U+%04X) has no form in %s (%s), the database's "
                        . "Kanji Code; the database was not touched.\n", $line, $c, ord $c, uc $kanji, $code);
        }
        $kept{$c} = 1;
    }
}

my $dsn;
if ($driver eq 'SQLite') {
    die "sqlx.pl: the database $database does not exist; the script opens existing databases only.\n"
        unless -f $database;
    (my $path = $database) =~ s{([^A-Za-z0-9\-._~/])}{sprintf('%%%02X', ord $1)}ge;
    $dsn = "dbi:SQLite:uri=file:$path?mode=rw";
} else {
    die "sqlx.pl: a \";\" in the database or host name would add connection attributes; it is refused.\n"
        if "$database$host" =~ /;/;
    $dsn = "dbi:$driver:database=$database;host=$host";
}
# In UTF8 text goes to and comes from the database as characters; otherwise as bytes
# in the database's code.
my %unicode = (SQLite => {sqlite_unicode => 1}, mysql => {mysql_enable_utf8 => 1}, Pg => {pg_enable_utf8 => 1});
my %mode = $code eq '' ? %{$unicode{$driver} // {}} : ();
my $dbh = DBI->connect($dsn, $user, $password, {RaiseError => 1, PrintError => 0, AutoCommit => 0, %mode});
my $to_database = sub { $code eq '' ? $_[0] : encode($code, respelled($_[0])) };
my $from_database = sub { !defined $_[0] ? 'NULL' : $code eq '' ? $_[0] : decode($code, $_[0]) };

my $ok = eval {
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
die $error unless $ok;
