cls
if a=1 then begin
print 1
endif
end
