# Prints the lines of the text that match a pattern, with their line numbers.
# Change the pattern below; /i ignores letter case.
my $pattern = qr/aa/i;

open(my $in, '<', '%target%') or die "%target%: $!\n";
while (my $line = <$in>) {
    $line =~ s/\r?\n\z//;
    # Double-byte characters are blanked for the test only, so that a trail byte
    # never matches as a letter.
    (my $plain = $line) =~ s/[\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC]/  /g;
    print "$.: $line\n" if $plain =~ $pattern;
}
close($in);
