# Counts the lines, characters and bytes of the text (Shift_JIS: a double-byte
# character counts once) and its longest line.
open(my $in, '<', '%target%') or die "%target%: $!\n";
binmode($in);
my ($lines, $chars, $bytes, $longest, $at) = (0, 0, 0, 0, 0);
while (my $line = <$in>) {
    $line =~ s/\r?\n\z//;
    $lines++;
    my $n = () = $line =~ /[\x81-\x9F\xE0-\xFC][\x40-\x7E\x80-\xFC]|[\x00-\xFF]/g;
    $chars += $n;
    $bytes += length $line;
    ($longest, $at) = ($n, $lines) if $n > $longest;
}
close($in);
print "lines: $lines\ncharacters: $chars\nbytes: $bytes\nlongest line: $at ($longest characters)\n";
