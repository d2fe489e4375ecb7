rem A new DarkBASIC Pro game
print "Hello"
wait key
end
