#!/usr/bin/perl
# The editor's SQL command runs this script on the selected text, which it has written
# to "sql.dat" beside itself:
#   perl sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT
# DRIVER is a DBI driver name (SQLite, mysql, Pg, Oracle); COMMIT is 1 to commit and
# 0 to roll back. "sql.dat" is in the encoding the editor's Kanji Code (Dbknj) names:
# SJIS, EUC, JIS or UTF8. The command line has no room for it, so the script reads it
# from the editor's settings file; without one it tells the encodings apart by their
# bytes. A Kanji Code it does not know, or a text that is not in it, is refused before
# the database is opened. Statements are separated by ";" at a line end. A query
# prints its column names, a line of "-" and one line per row, columns separated by
# tabs. Everything is printed in UTF-8, which the editor's console recognises itself.
#
# An SQLite database is opened only when it exists (a mistyped name never leaves a new
# empty database behind), through a URI whose path is escaped, so that no character of
# the name can add connection attributes; for other drivers a ";" in the database or
# host name is refused for the same reason.
use strict;
use warnings;
use DBI;
use Encode qw(decode);
use Encode::Guess;

die "usage: sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT\n" unless @ARGV == 6;
my ($driver, $host, $database, $user, $password, $commit) = @ARGV;
binmode(STDOUT, ':encoding(UTF-8)');
binmode(STDERR, ':encoding(UTF-8)');
my %encodings = (SJIS => 'cp932', EUC => 'euc-jp', JIS => 'iso-2022-jp', UTF8 => 'UTF-8', 'UTF-8' => 'UTF-8');

sub setting {
    my ($name) = @_;
    open(my $ini, '<', 'qelmora.ini') or return '';
    while (<$ini>) { return $1 if /^\Q$name\E=(.*?)\r?$/i; }
    return '';
}

my $kanji = setting('Dbknj');
my $encoding;
if ($kanji ne '') {
    $encoding = $encodings{uc $kanji}
        or die "sqlx.pl: the Kanji Code \"$kanji\" is not one it knows (SJIS, EUC, JIS, UTF8); "
             . "the database was not touched.\n";
}

open(my $in, '<:raw', 'sql.dat') or die "sqlx.pl: cannot read sql.dat: $!\n";
my $bytes = do { local $/; <$in> };
close($in);
if (!defined $encoding) {
    my $guess = Encode::Guess::guess_encoding($bytes, qw(euc-jp shiftjis 7bit-jis));
    my %guessed = ('shiftjis' => 'cp932', 'euc-jp' => 'euc-jp', '7bit-jis' => 'iso-2022-jp', 'utf8' => 'UTF-8',
                   'ascii' => 'UTF-8');
    $encoding = (ref $guess && $guessed{$guess->name}) || 'cp932';
}
my $text = eval { decode($encoding, $bytes, Encode::FB_CROAK) };
die "sqlx.pl: sql.dat is not $encoding text (" . ($kanji || 'guessed') . "); the database was not touched.\n"
    unless defined $text;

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
# Text goes to and comes from the database as characters, not bytes.
my %unicode = (SQLite => {sqlite_unicode => 1}, mysql => {mysql_enable_utf8 => 1}, Pg => {pg_enable_utf8 => 1});
my $dbh = DBI->connect($dsn, $user, $password,
                       {RaiseError => 1, PrintError => 0, AutoCommit => 0, %{$unicode{$driver} // {}}});

my $ok = eval {
    for my $sql (grep { /\S/ } split /;\s*(?:\r?\n|\z)/, $text) {
        my $sth = $dbh->prepare($sql);
        $sth->execute();
        if ($sth->{NUM_OF_FIELDS}) {
            my @names = @{$sth->{NAME}};
            print "\n", join("\t", @names), "\n", '-' x 40, "\n";
            while (my @row = $sth->fetchrow_array()) {
                print join("\t", map { defined $_ ? $_ : 'NULL' } @row), "\n";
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
