#!/usr/bin/perl
# The editor's SQL command runs this script on the selected text, which it has written
# to "sql.dat" beside itself:
#   perl sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT
# DRIVER is a DBI driver name (SQLite, mysql, Pg, Oracle); COMMIT is 1 to commit and
# 0 to roll back. "sql.dat" is in the encoding the editor's Dbknj setting names (SJIS,
# EUC or JIS); the command line has no room for it, so the script tells the three apart
# by their bytes, and where they could be either, takes Dbknj from the editor's settings
# file. The output is written in the same encoding. Statements are
# separated by ";" at a line end. A query prints its column names, a line of "-" and
# one line per row, columns separated by tabs.
use strict;
use warnings;
use DBI;
use Encode qw(decode);
use Encode::Guess;

die "usage: sqlx.pl DRIVER HOST DATABASE USER PASSWORD COMMIT\n" unless @ARGV == 6;
my ($driver, $host, $database, $user, $password, $commit) = @ARGV;
my %encodings = (SJIS => 'cp932', EUC => 'euc-jp', JIS => 'iso-2022-jp');

sub setting {
    my ($name) = @_;
    open(my $ini, '<', 'qelmora.ini') or return '';
    while (<$ini>) { return $1 if /^\Q$name\E=(.*?)\r?$/i; }
    return '';
}

open(my $in, '<:raw', 'sql.dat') or die "cannot read sql.dat: $!\n";
my $bytes = do { local $/; <$in> };
close($in);
my $guess = Encode::Guess::guess_encoding($bytes, qw(euc-jp shiftjis 7bit-jis));
my %guessed = ('shiftjis' => 'cp932', 'euc-jp' => 'euc-jp', '7bit-jis' => 'iso-2022-jp');
my $encoding = (ref $guess && $guessed{$guess->name}) || $encodings{setting('Dbknj')} || 'cp932';
my $text = decode($encoding, $bytes);

my $dsn = $driver eq 'SQLite' ? "dbi:SQLite:dbname=$database" : "dbi:$driver:database=$database;host=$host";
# Text goes to and comes from the database as characters, not bytes.
my %unicode = (SQLite => {sqlite_unicode => 1}, mysql => {mysql_enable_utf8 => 1}, Pg => {pg_enable_utf8 => 1});
my $dbh = DBI->connect($dsn, $user, $password,
                       {RaiseError => 1, PrintError => 0, AutoCommit => 0, %{$unicode{$driver} // {}}});
binmode(STDOUT, ":encoding($encoding)");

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
